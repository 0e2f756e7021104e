// SPDX-License-Identifier: MIT
// Pressing on a canvas element with the pointer: released before it travelled `threshold` pixels it is a
// click; past that it is a drag, whose distance so far is drawn while it lasts and handed over on release.
// Window listeners follow the pointer beyond the element (the web view's HTML5 drag reports no drop point).

import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";

/** The element under way and how far it has been dragged. */
export interface DragOffset<K> {
  key: K;
  dx: number;
  dy: number;
}

export interface PressHandlers {
  onClick: () => void;
  onDrop: (dx: number, dy: number) => void;
}

export function usePointerDrag<K>(threshold: number) {
  const [dragging, setDragging] = useState<DragOffset<K> | null>(null);
  const stopListening = useRef<(() => void) | null>(null);

  useEffect(() => () => stopListening.current?.(), []);

  const start = (press: ReactPointerEvent, key: K, handlers: PressHandlers) => {
    if (press.button !== 0) return;
    press.preventDefault();
    press.stopPropagation();
    stopListening.current?.();
    const { pointerId, clientX, clientY } = press;
    const offset = (event: PointerEvent) => ({ dx: event.clientX - clientX, dy: event.clientY - clientY });
    let moved = false;

    const move = (event: PointerEvent) => {
      if (event.pointerId !== pointerId) return;
      const { dx, dy } = offset(event);
      moved ||= Math.hypot(dx, dy) >= threshold;
      if (moved) setDragging({ key, dx, dy });
    };
    const release = (event: PointerEvent) => {
      if (event.pointerId !== pointerId) return;
      stop();
      setDragging(null);
      const { dx, dy } = offset(event);
      if (moved || Math.hypot(dx, dy) >= threshold) handlers.onDrop(dx, dy);
      else handlers.onClick();
    };
    const cancel = (event: PointerEvent) => {
      if (event.pointerId !== pointerId) return;
      stop();
      setDragging(null);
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

  return { dragging, start };
}
