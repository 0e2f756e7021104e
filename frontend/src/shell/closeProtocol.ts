// SPDX-License-Identifier: MIT
// Answers the window's close request: the open document's files are made current (or the writer gives the
// edits up) before force_close_window lets the window close. Requests that arrive while one is being
// answered are ignored.

import { invoke, listen, type UnlistenFn } from "@/bridge";
import { useEditorStore } from "@/stores/editorStore";

let answering = false;

async function answerCloseRequest(): Promise<void> {
  if (answering) return;
  answering = true;
  try {
    let mayClose: boolean;
    try {
      mayClose = await useEditorStore.getState().confirmAndFlush();
    } catch (error) {
      console.error("Failed to close window cleanly:", error);
      // Unsaved text keeps the window open; with nothing at stake the window still closes.
      mayClose = !useEditorStore.getState().isDirty;
    }
    if (!mayClose) return;
    try {
      await invoke("force_close_window");
    } catch (error) {
      console.error("Failed to close window cleanly:", error);
    }
  } finally {
    answering = false;
  }
}

/** Listens for "app:close-requested" for the life of the page. */
export function installCloseProtocol(): Promise<UnlistenFn> {
  return listen("app:close-requested", () => void answerCloseRequest());
}
