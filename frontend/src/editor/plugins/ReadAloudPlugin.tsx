// SPDX-License-Identifier: MIT
// "editor:proofread-aloud": reads the selection or the caret's block aloud.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";

import { windowEvents } from "@/events/windowEvents";

import { $textToReadAloud, readAloud } from "../readAloud";

export function ReadAloudPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => {
    const onReadAloud = () => readAloud(editor.getEditorState().read($textToReadAloud));
    return windowEvents.listen("editor:proofread-aloud", onReadAloud);
  }, [editor]);
  return null;
}
