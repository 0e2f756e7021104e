// SPDX-License-Identifier: MIT
// Moving mind-map nodes with pointer events. The web view's HTML5 drag does not report where the pointer was
// released (its "dragend" carries other coordinates), so a node follows the pointer from pointerdown and lands
// where pointerup happens.

import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from "react";

import { droppedNodePosition, type Point } from "./nodePlacement";

/** Pointer travel before a press on a node becomes a move, so that a click moves nothing. */
const MOVE_START_DISTANCE_PX = 4;

/** The node being moved and where it is drawn meanwhile. */
export interface NodeMove {
  nodeId: string;
  position: Point;
}

/**
 * `start` begins a move from a press on a node (not on its buttons); `moving` is the node under way, drawn at
 * the drop rule's place for the pointer. On release `onDrop` stores the place; the node stays drawn there
 * until it settles.
 */
export function useNodeDrag(
  canvas: RefObject<HTMLElement | null>,
  onDrop: (nodeId: string, position: Point) => Promise<void>,
) {
  const [moving, setMoving] = useState<NodeMove | null>(null);
  const stopListening = useRef<(() => void) | null>(null);

  useEffect(() => () => stopListening.current?.(), []);

  const placeFor = (event: PointerEvent): Point => {
    const box = canvas.current?.getBoundingClientRect();
    return droppedNodePosition({ x: event.clientX - (box?.left ?? 0), y: event.clientY - (box?.top ?? 0) });
  };

  const start = (press: ReactPointerEvent, nodeId: string) => {
    if (press.button !== 0 || (press.target as Element).closest("button")) return;
    press.preventDefault();
    stopListening.current?.();
    const { pointerId, clientX, clientY } = press;
    const travelled = (event: PointerEvent) =>
      Math.hypot(event.clientX - clientX, event.clientY - clientY) >= MOVE_START_DISTANCE_PX;
    let moved = false;

    const move = (event: PointerEvent) => {
      if (event.pointerId !== pointerId || !(moved || travelled(event))) return;
      moved = true;
      setMoving({ nodeId, position: placeFor(event) });
    };
    const release = (event: PointerEvent) => {
      if (event.pointerId !== pointerId) return;
      stop();
      if (!(moved || travelled(event))) return;
      const landed = { nodeId, position: placeFor(event) };
      setMoving(landed);
      onDrop(nodeId, landed.position)
        .catch((error: unknown) => console.error("Failed to move mind-map node:", error))
        .finally(() => setMoving((current) => (current === landed ? null : current)));
    };
    const cancel = (event: PointerEvent) => {
      if (event.pointerId !== pointerId) return;
      stop();
      setMoving(null);
    };
    function stop() {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", release);
      window.removeEventListener("pointercancel", cancel);
      stopListening.current = null;
    }
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", release);
    window.addEventListener("pointercancel", cancel);
    stopListening.current = stop;
  };

  return { moving, start };
}
