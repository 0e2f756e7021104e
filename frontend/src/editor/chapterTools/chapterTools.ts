// SPDX-License-Identifier: MIT
// Splitting the open chapter in two at the caret and merging the next chapter into it. A split creates
// the new chapter with its text before the open chapter loses that text; a merge takes a version of the
// whole manuscript first.

import { createHeadlessEditor } from "@lexical/headless";
import {
  $createRangeSelection,
  $getRoot,
  $getSelection,
  $isElementNode,
  $isRangeSelection,
  $isRootNode,
  $setSelection,
  type LexicalEditor,
  type LexicalNode,
  type SerializedEditorState,
} from "lexical";

import { CommandApi } from "@/api/commandApi";
import type { Chapter } from "@/api/records";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";

import { EDITOR_NAMESPACE, EDITOR_NODES } from "../editorNodes";
import { $writeStoredText } from "../markdown/manuscriptMarkdown";

export const SCENE_BREAK_JOIN = "\n\n* * *\n\n";
export const MERGE_VERSION_AUTHOR = "Vorlith";

/** A caret by the child indices from the root to its node, so it can be found in a copy of the document. */
interface CaretPath {
  path: number[];
  offset: number;
  type: "text" | "element";
}

function $focusPath(): CaretPath | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return null;
  const path: number[] = [];
  for (
    let node: LexicalNode | null = selection.focus.getNode();
    node && !$isRootNode(node);
    node = node.getParent()
  ) {
    path.unshift(node.getIndexWithinParent());
  }
  return { path, offset: selection.focus.offset, type: selection.focus.type };
}

function $placeCaret(caret: CaretPath): boolean {
  let node: LexicalNode = $getRoot();
  for (const index of caret.path) {
    const child = $isElementNode(node) ? node.getChildAtIndex(index) : null;
    if (!child) return false;
    node = child;
  }
  const selection = $createRangeSelection();
  selection.anchor.set(node.getKey(), caret.offset, caret.type);
  selection.focus.set(node.getKey(), caret.offset, caret.type);
  $setSelection(selection);
  return true;
}

/**
 * Collapses a text selection to its focus end and answers the position among the top-level blocks where
 * the new chapter starts: the caret's block when the caret is at its very start, else the second part of
 * the block broken at the caret. Null without a text selection. Call inside an update.
 */
export function $splitPoint(): number | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return null;
  const { focus } = selection;
  selection.anchor.set(focus.key, focus.offset, focus.type);
  const node = focus.getNode();
  if ($isRootNode(node)) return focus.offset;
  if (focus.offset === 0 && node.getPreviousSibling() === null) {
    return node.getTopLevelElementOrThrow().getIndexWithinParent();
  }
  const second = selection.insertParagraph();
  return second ? second.getTopLevelElementOrThrow().getIndexWithinParent() : null;
}

/**
 * The stored text from the split point on, worked out on a copy of the document that is dropped after it;
 * null: nothing to split.
 */
function textAfterSplit(document: SerializedEditorState, caret: CaretPath): string | null {
  const copy = createHeadlessEditor({
    namespace: EDITOR_NAMESPACE,
    nodes: EDITOR_NODES,
    onError: (error) => console.error("Editor error:", error),
  });
  copy.setEditorState(copy.parseEditorState(document));
  let split: number | null = null;
  copy.update(
    () => {
      if (!$placeCaret(caret)) return;
      split = $splitPoint();
      if (split !== null && split > 0) {
        $getRoot()
          .getChildren()
          .slice(0, split)
          .forEach((block) => block.remove());
      }
    },
    { discrete: true },
  );
  return split !== null && split > 0 ? copy.getEditorState().read($writeStoredText) : null;
}

/** The chapter ids with `added` moved to right after `after`. */
export function orderAfter(chapterIds: readonly string[], after: string, added: string): string[] {
  const rest = chapterIds.filter((id) => id !== added);
  const at = rest.indexOf(after);
  return at < 0 ? [...rest, added] : [...rest.slice(0, at + 1), added, ...rest.slice(at + 1)];
}

/**
 * Moves everything from the caret on into a new chapter titled `newTitle`, placed right after the open
 * one, and answers its id; null when there is nothing before the caret or no text selection.
 */
export async function splitChapterAtCursor(editor: LexicalEditor, newTitle: string): Promise<string | null> {
  const projects = useProjectStore.getState();
  const project = projects.currentProject;
  const openId = projects.activeChapterId;
  if (!project || !openId) return null;
  const state = editor.getEditorState();
  const caret = state.read($focusPath);
  const text = caret ? textAfterSplit(state.toJSON(), caret) : null;
  if (caret === null || text === null) return null;

  const chapter = await projects.createChapter(project.id, project.path, newTitle, text, null);
  editor.update(
    () => {
      if (!$placeCaret(caret)) return;
      const split = $splitPoint();
      if (split === null || split === 0) return;
      $getRoot()
        .getChildren()
        .slice(split)
        .forEach((block) => block.remove());
      $getRoot().selectEnd();
    },
    { discrete: true },
  );
  await useEditorStore.getState().flushPendingSave();
  const ids = useProjectStore.getState().chapters.map((item) => item.id);
  await useProjectStore.getState().reorderChapters(orderAfter(ids, openId, chapter.id));
  await useProjectStore.getState().refreshChapters();
  return chapter.id;
}

export type MergeCheck = "no-next" | "scene-open" | "next-has-scenes" | { id: string; title: string };

/** Whether the chapter after the open one (in the list's order) can be merged into it. */
export async function checkMergeNext(): Promise<MergeCheck> {
  const { currentProject: project, activeChapterId, activeSceneId, chapters } = useProjectStore.getState();
  if (!project || !activeChapterId) return "no-next";
  if (activeSceneId !== null) return "scene-open";
  const at = chapters.findIndex((chapter) => chapter.id === activeChapterId);
  const next = at < 0 ? undefined : chapters[at + 1];
  if (!next) return "no-next";
  let scenes: unknown[] = [];
  try {
    scenes = await CommandApi.getScenes(next.id, project.path);
  } catch (error) {
    console.error("Failed to load scenes:", error);
  }
  return scenes.length > 0 ? "next-has-scenes" : { id: next.id, title: next.title };
}

/** The open chapter's text, a scene break and the next chapter's text. */
export function mergedText(current: string, next: string): string {
  return current.trimEnd() + SCENE_BREAK_JOIN + next.trimStart();
}

/** EditorStore's text of the open chapter; its file when the store does not hold it (not loaded yet). */
async function currentText(projectPath: string, open: Chapter): Promise<string> {
  const { contentChapterId, content } = useEditorStore.getState();
  return contentChapterId === open.id ? content : CommandApi.readChapterContent(projectPath, open.file_path);
}

/** Appends the next chapter to the open one behind a safety version, then deletes the next chapter. */
export async function mergeNextChapter(nextId: string): Promise<void> {
  const projects = useProjectStore.getState();
  const project = projects.currentProject;
  const openId = projects.activeChapterId;
  const open = projects.chapters.find((chapter) => chapter.id === openId);
  const next = projects.chapters.find((chapter) => chapter.id === nextId);
  if (!project || !open || !next) return;
  await useEditorStore.getState().flushPendingSave();
  const current = await currentText(project.path, open);
  const nextText = await CommandApi.readChapterContent(project.path, next.file_path);
  await CommandApi.createVersion(
    project.id,
    project.path,
    `Before merging "${next.title}"`,
    MERGE_VERSION_AUTHOR,
  );
  await CommandApi.saveChapterContent(open.id, project.path, mergedText(current, nextText));
  await useProjectStore.getState().deleteChapter(nextId);
  await useProjectStore.getState().refreshChapters();
  useEditorStore.getState().forceReload();
}
