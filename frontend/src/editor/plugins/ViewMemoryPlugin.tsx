// SPDX-License-Identifier: MIT
// Remembers where the writer was in a document when it closes, and takes them back there when it opens
// again: the caret once the document has loaded, the scroll position on the next frame.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { COMMAND_PRIORITY_EDITOR, HISTORY_MERGE_TAG, SKIP_SCROLL_INTO_VIEW_TAG } from "lexical";
import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";

import { $caretFlatOffset, $placeCaretAtFlatOffset, viewMemory } from "../viewMemory";
import { DOCUMENT_LOADED } from "./DocumentSyncPlugin";

interface ViewMemoryPluginProps {
  documentKey: string;
  scroller: RefObject<HTMLElement | null>;
}

export function ViewMemoryPlugin({ documentKey, scroller }: ViewMemoryPluginProps) {
  const [editor] = useLexicalComposerContext();
  const scrollTop = useRef(0);

  useEffect(() => {
    const area = scroller.current;
    if (!area) return;
    const onScroll = () => {
      scrollTop.current = area.scrollTop;
    };
    area.addEventListener("scroll", onScroll, { passive: true });
    return () => area.removeEventListener("scroll", onScroll);
  }, [scroller]);

  // A layout effect: the handler is in place before the loader's effect announces the load.
  useLayoutEffect(() => {
    let loaded = false;
    const restore = () => {
      loaded = true;
      const position = viewMemory.recall(documentKey);
      if (!position) return false;
      const { caretOffset } = position;
      // Outside the command's own update, so that the update's tags apply.
      queueMicrotask(() => {
        if (caretOffset === null) return;
        editor.update(() => $placeCaretAtFlatOffset(caretOffset), {
          tag: [HISTORY_MERGE_TAG, SKIP_SCROLL_INTO_VIEW_TAG],
        });
      });
      scrollTop.current = position.scrollTop;
      requestAnimationFrame(() => {
        if (scroller.current) scroller.current.scrollTop = position.scrollTop;
      });
      return false;
    };
    const unregister = editor.registerCommand(DOCUMENT_LOADED, restore, COMMAND_PRIORITY_EDITOR);
    return () => {
      unregister();
      if (!loaded) return;
      const caretOffset = editor.getEditorState().read($caretFlatOffset);
      viewMemory.remember(documentKey, { scrollTop: scrollTop.current, caretOffset });
    };
  }, [editor, documentKey, scroller]);

  return null;
}
