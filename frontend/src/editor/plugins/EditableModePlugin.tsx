// SPDX-License-Identifier: MIT
// Locks the text while the editor is in viewing mode and unlocks it on leaving that mode, at once.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { useLayoutEffect } from "react";

export function EditableModePlugin({ editable }: { editable: boolean }) {
  const [editor] = useLexicalComposerContext();
  // Before paint: the mode switch and the lock show in the same frame.
  useLayoutEffect(() => editor.setEditable(editable), [editor, editable]);
  return null;
}
