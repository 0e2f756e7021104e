// SPDX-License-Identifier: MIT
// Answers the window's close request: make the open document's files current, then let the window close.

import { invoke, listen, type UnlistenFn } from "@/bridge";
import { useEditorStore } from "@/stores/editorStore";

/** Listens for "app:close-requested"; a failed save keeps the window open and says so. */
export function installCloseProtocol(): Promise<UnlistenFn> {
  return listen("app:close-requested", async () => {
    try {
      await useEditorStore.getState().flushPendingSave();
    } catch (error) {
      console.error("Saving before close failed; the window stays open:", error);
      return;
    }
    try {
      await invoke("force_close_window");
    } catch (error) {
      console.error("force_close_window failed:", error);
    }
  });
}
