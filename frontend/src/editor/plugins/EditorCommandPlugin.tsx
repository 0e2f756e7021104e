// SPDX-License-Identifier: MIT
// Runs the editor commands other panels send as the window event "vorlith-editor-command", then makes
// the file current.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";

import { windowEvents } from "@/events/windowEvents";
import { useEditorSelectionStore } from "@/stores/editorSelectionStore";
import { useEditorStore } from "@/stores/editorStore";

import { editorCommandOf, runEditorCommand } from "../commands/editorCommands";

export function EditorCommandPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => {
    // A detail is checked still: a page script may dispatch the event without the typed pair.
    const onCommand = (detail: unknown) => {
      const command = editorCommandOf(detail);
      if (!command) {
        console.error("Unknown editor command:", detail);
        return;
      }
      runEditorCommand(editor, command, useEditorSelectionStore.getState().snapshot);
      void useEditorStore.getState().flushPendingSave();
    };
    return windowEvents.listen("vorlith-editor-command", onCommand);
  }, [editor]);
  return null;
}
