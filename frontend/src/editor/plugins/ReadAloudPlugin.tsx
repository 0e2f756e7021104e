// SPDX-License-Identifier: MIT
// "editor:proofread-aloud": reads the selection or the caret's block aloud.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useEffect } from "react";

import { $textToReadAloud, readAloud } from "../readAloud";

export const PROOFREAD_ALOUD_EVENT = "editor:proofread-aloud";

export function ReadAloudPlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(() => {
    const onReadAloud = () => readAloud(editor.getEditorState().read($textToReadAloud));
    window.addEventListener(PROOFREAD_ALOUD_EVENT, onReadAloud);
    return () => window.removeEventListener(PROOFREAD_ALOUD_EVENT, onReadAloud);
  }, [editor]);
  return null;
}
