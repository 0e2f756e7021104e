// SPDX-License-Identifier: MIT
// Typewriter scrolling: keeps the caret about 40 % down the writing area.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { $getSelection, $isRangeSelection } from "lexical";
import { useEffect, type RefObject } from "react";

const CARET_LINE = 0.4;
const TOLERANCE_PX = 8;

export function TypewriterPlugin({ scroller }: { scroller: RefObject<HTMLElement | null> }) {
  const [editor] = useLexicalComposerContext();
  useEffect(
    () =>
      editor.registerUpdateListener(({ editorState }) => {
        const collapsed = editorState.read(() => {
          const selection = $getSelection();
          return $isRangeSelection(selection) && selection.isCollapsed();
        });
        const area = scroller.current;
        const range = window.getSelection()?.rangeCount ? window.getSelection()?.getRangeAt(0) : null;
        if (!collapsed || !area || !range) return;
        const caretTop = range.getBoundingClientRect().top - area.getBoundingClientRect().top;
        const difference = caretTop - area.clientHeight * CARET_LINE;
        if (Math.abs(difference) > TOLERANCE_PX) area.scrollBy({ top: difference });
      }),
    [editor, scroller],
  );
  return null;
}
