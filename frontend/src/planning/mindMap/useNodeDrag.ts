// SPDX-License-Identifier: MIT
// Moving mind-map nodes with the pointer: a node follows the pointer from the press and lands where the
// pointer is released, its default middle under the pointer.

import { useState, type PointerEvent as ReactPointerEvent, type RefObject } from "react";

import { usePointerDrag } from "../shared/usePointerDrag";
import { droppedNodePosition, type Point } from "./nodePlacement";

/** Pointer travel before a press on a node becomes a move, so that a click moves nothing. */
const MOVE_START_DISTANCE_PX = 4;

/** The node being moved and where it is drawn meanwhile. */
export interface NodeMove {
  nodeId: string;
  position: Point;
}

/** The node pressed and where on the canvas the press was. */
interface Press {
  nodeId: string;
  from: Point;
}

const placeFor = ({ from }: Press, dx: number, dy: number): Point =>
  droppedNodePosition({ x: from.x + dx, y: from.y + dy });

/**
 * `start` begins a move from a press on a node (not on its buttons); `moving` is the node under way, drawn at
 * the drop rule's place for the pointer. On release `onDrop` stores the place; the node stays drawn there
 * until it settles.
 */
export function useNodeDrag(
  canvas: RefObject<HTMLElement | null>,
  onDrop: (nodeId: string, position: Point) => Promise<void>,
) {
  const { dragging, start: startDrag } = usePointerDrag<Press>(MOVE_START_DISTANCE_PX);
  const [landed, setLanded] = useState<NodeMove | null>(null);

  const start = (press: ReactPointerEvent, nodeId: string) => {
    if ((press.target as Element).closest("button")) return;
    const box = canvas.current?.getBoundingClientRect();
    const pressed = {
      nodeId,
      from: { x: press.clientX - (box?.left ?? 0), y: press.clientY - (box?.top ?? 0) },
    };
    startDrag(press, pressed, {
      onClick: () => undefined,
      onDrop: (dx, dy) => {
        const move = { nodeId, position: placeFor(pressed, dx, dy) };
        setLanded(move);
        onDrop(nodeId, move.position)
          .catch((error: unknown) => console.error("Failed to move mind-map node:", error))
          .finally(() => setLanded((current) => (current === move ? null : current)));
      },
    });
  };

  const moving = dragging
    ? { nodeId: dragging.key.nodeId, position: placeFor(dragging.key, dragging.dx, dragging.dy) }
    : landed;
  return { moving, start };
}
