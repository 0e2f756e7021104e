// SPDX-License-Identifier: MIT
// Where the suggestion list and the name list sit beside the caret.

const LIST_WIDTH = 420;
const LIST_HEIGHT = 420;
const EDGE = 10;
const CARET_GAP = 10;
/** Below this much room under the caret the list opens above it. */
const ROOM_BELOW = 400;

export interface CaretBox {
  left: number;
  bottom: number;
}

export interface Placement {
  left: number;
  top: number;
}

/** The suggestion list: under the caret, or above it near the window's bottom, inside the window's width. */
export function suggestionListPlacement(
  caret: CaretBox,
  viewport: { width: number; height: number },
): Placement {
  const left = Math.max(EDGE, Math.min(caret.left, viewport.width - LIST_WIDTH));
  const top =
    viewport.height - caret.bottom < ROOM_BELOW
      ? Math.max(EDGE, caret.bottom - LIST_HEIGHT)
      : caret.bottom + CARET_GAP;
  return { left, top };
}

/** The box of the caret in the window, or null when the page has no selection. */
export function caretBox(): CaretBox | null {
  const selection = window.getSelection();
  if (!selection || selection.rangeCount === 0) return null;
  const range = selection.getRangeAt(0);
  const rect = range.getClientRects()[0] ?? range.getBoundingClientRect();
  if (rect.bottom !== 0 || rect.left !== 0) return { left: rect.left, bottom: rect.bottom };
  // A caret in an empty line has no box of its own: its line's element stands in.
  const element =
    range.startContainer instanceof Element ? range.startContainer : range.startContainer.parentElement;
  const box = element?.getBoundingClientRect();
  return box ? { left: box.left, bottom: box.bottom } : null;
}
