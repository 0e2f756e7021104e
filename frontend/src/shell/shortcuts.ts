// SPDX-License-Identifier: MIT
// The workspace's window-wide AI shortcuts, with Command or Control held.

export type ShortcutAction = "lineEdit" | "devEdit" | "copyEdit";

interface KeyInput {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

/** The action a key press asks for, or null. Inside the writing area "i" and "u" keep their editing meaning. */
export function shortcutFor(event: KeyInput, insideWritingArea: boolean): ShortcutAction | null {
  if (!event.metaKey && !event.ctrlKey) return null;
  const key = event.key.toLowerCase();
  if (event.shiftKey && !event.altKey && key === "l") return "lineEdit";
  if (event.shiftKey || event.altKey || insideWritingArea) return null;
  if (key === "i") return "devEdit";
  if (key === "u") return "copyEdit";
  return null;
}

/** True when the focused element lies inside the editor's writing area. */
export function focusInsideWritingArea(): boolean {
  const focused = document.activeElement;
  return focused instanceof Element && focused.closest(".editor-input") !== null;
}
