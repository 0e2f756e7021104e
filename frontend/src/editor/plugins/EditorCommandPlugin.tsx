// SPDX-License-Identifier: MIT
// Runs the editor commands other panels send as the window event "vorlith-editor-command", then makes
// the file current.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";

import { useEditorSelectionStore } from "@/stores/editorSelectionStore";
import { useEditorStore } from "@/stores/editorStore";

import { EDITOR_COMMAND_EVENT, editorCommandOf, runEditorCommand } from "../commands/editorCommands";

export function EditorCommandPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => {
    const onCommand = (event: Event) => {
      const command = editorCommandOf((event as CustomEvent<unknown>).detail);
      if (!command) {
        console.error("Unknown editor command:", (event as CustomEvent<unknown>).detail);
        return;
      }
      runEditorCommand(editor, command, useEditorSelectionStore.getState().snapshot);
      void useEditorStore.getState().flushPendingSave();
    };
    window.addEventListener(EDITOR_COMMAND_EVENT, onCommand);
    return () => window.removeEventListener(EDITOR_COMMAND_EVENT, onCommand);
  }, [editor]);
  return null;
}
