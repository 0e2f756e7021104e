// SPDX-License-Identifier: MIT
// Remembers where the writer was in a document when it closes, and takes them back there when it opens
// again: the caret once the document has loaded, the scroll position on the next frame.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { COMMAND_PRIORITY_EDITOR, HISTORY_MERGE_TAG, SKIP_SCROLL_INTO_VIEW_TAG } from "lexical";
import { useLayoutEffect, type RefObject } from "react";

import { $caretFlatOffset, $placeCaretAtFlatOffset, viewMemory } from "../viewMemory";
import { DOCUMENT_LOADED } from "./DocumentSyncPlugin";

interface ViewMemoryPluginProps {
  documentKey: string;
  scroller: RefObject<HTMLElement | null>;
}

export function ViewMemoryPlugin({ documentKey, scroller }: ViewMemoryPluginProps) {
  const [editor] = useLexicalComposerContext();

  // A layout effect: registered before the loader's effect can announce the load, and stored before the
  // closing document's nodes leave the writing area.
  useLayoutEffect(() => {
    const area = scroller.current;
    let loaded = false;
    let scrollTop = 0;
    const onScroll = () => {
      if (area) scrollTop = area.scrollTop;
    };
    area?.addEventListener("scroll", onScroll, { passive: true });

    const restore = () => {
      loaded = true;
      const position = viewMemory.recall(documentKey);
      if (!position) return false;
      const { caretOffset } = position;
      if (caretOffset !== null) {
        editor.update(() => $placeCaretAtFlatOffset(caretOffset), {
          tag: [HISTORY_MERGE_TAG, SKIP_SCROLL_INTO_VIEW_TAG],
        });
      }
      scrollTop = position.scrollTop;
      requestAnimationFrame(() => {
        if (area) area.scrollTop = position.scrollTop;
      });
      return false;
    };
    const unregister = editor.registerCommand(DOCUMENT_LOADED, restore, COMMAND_PRIORITY_EDITOR);

    return () => {
      unregister();
      area?.removeEventListener("scroll", onScroll);
      if (!loaded) return;
      const caretOffset = editor.getEditorState().read($caretFlatOffset);
      viewMemory.remember(documentKey, { scrollTop, caretOffset });
    };
  }, [editor, documentKey, scroller]);

  return null;
}
