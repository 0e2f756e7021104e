// SPDX-License-Identifier: MIT
// A growing text as the screen shows it: at most one update per animation frame, however often it grows.

import { useEffect, useRef, useState } from "react";

export function useFrameText(text: string): string {
  const [shown, setShown] = useState(text);
  const latest = useRef(text);
  const frame = useRef<number | null>(null);

  useEffect(() => {
    latest.current = text;
    if (frame.current !== null) return;
    frame.current = window.requestAnimationFrame(() => {
      frame.current = null;
      setShown(latest.current);
    });
  }, [text]);

  useEffect(
    () => () => {
      if (frame.current !== null) window.cancelAnimationFrame(frame.current);
    },
    [],
  );
  return shown;
}
