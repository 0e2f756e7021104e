// SPDX-License-Identifier: MIT
// Keys of the writing area: Ctrl or Cmd+S and window blur save at once, Tab inserts nothing (Shift+Tab is
// left to the platform), Ctrl or Cmd+Shift+"-" inserts a scene break followed by an empty paragraph.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { mergeRegister } from "@lexical/utils";
import {
  $createParagraphNode,
  $getSelection,
  $isParagraphNode,
  $isRangeSelection,
  COMMAND_PRIORITY_EDITOR,
  COMMAND_PRIORITY_HIGH,
  createCommand,
  KEY_TAB_COMMAND,
} from "lexical";
import { useEffect } from "react";
import { $insertNodeToNearestRoot } from "@lexical/utils";

import { useEditorStore } from "@/stores/editorStore";

import { $createSceneBreakNode } from "../nodes/SceneBreakNode";

/** Inserts a scene break and a new empty paragraph at a text selection; the caret goes into the paragraph. */
export const INSERT_SCENE_BREAK = createCommand<undefined>("INSERT_SCENE_BREAK");

/**
 * At a text selection: a scene break after the caret's block part, then an empty paragraph holding the
 * caret. Answers whether it inserted. Call inside an update.
 */
export function $insertSceneBreak(): boolean {
  if (!$isRangeSelection($getSelection())) return false;
  const sceneBreak = $insertNodeToNearestRoot($createSceneBreakNode());
  // Splitting at the end of a block already leaves an empty paragraph after the break.
  const next = sceneBreak.getNextSibling();
  const paragraph = $isParagraphNode(next) && next.isEmpty() ? next : $createParagraphNode();
  if (paragraph !== next) sceneBreak.insertAfter(paragraph);
  paragraph.select();
  return true;
}

type KeyInput = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "shiftKey">;

/**
 * Ctrl or Cmd+Shift with the minus key. Held with Shift, that key reports "_" on the US and German
 * layouts (at different physical places), "-" on others.
 */
function isSceneBreakKey(event: KeyInput): boolean {
  return (event.ctrlKey || event.metaKey) && event.shiftKey && (event.key === "-" || event.key === "_");
}

function flush(): void {
  void useEditorStore.getState().flushPendingSave();
}

export function KeysPlugin() {
  const [editor] = useLexicalComposerContext();

  useEffect(
    () =>
      mergeRegister(
        editor.registerCommand(
          KEY_TAB_COMMAND,
          (event) => {
            if (event.shiftKey || !$isRangeSelection($getSelection())) return false;
            event.preventDefault();
            return true;
          },
          COMMAND_PRIORITY_EDITOR,
        ),
        editor.registerCommand(INSERT_SCENE_BREAK, $insertSceneBreak, COMMAND_PRIORITY_HIGH),
      ),
    [editor],
  );

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      if (event.key.toLowerCase() === "s" && !event.shiftKey) {
        event.preventDefault();
        flush();
      } else if (
        isSceneBreakKey(event) &&
        event.target instanceof HTMLElement &&
        event.target.isContentEditable
      ) {
        event.preventDefault();
        editor.dispatchCommand(INSERT_SCENE_BREAK, undefined);
      }
    };
    window.addEventListener("keydown", onKey);
    window.addEventListener("blur", flush);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("blur", flush);
    };
  }, [editor]);

  return null;
}
