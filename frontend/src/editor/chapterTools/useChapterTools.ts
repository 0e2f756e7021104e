// SPDX-License-Identifier: MIT
// The menu's split and merge in the editor view: the checks, the question and the messages around
// `splitChapterAtCursor` and `mergeNextChapter`.

import type { LexicalEditor } from "lexical";
import { useEffect, type RefObject } from "react";

import { errorText } from "@/api/errors";
import { dialog, type MessageKind } from "@/bridge";
import i18n from "@/i18n";
import { windowEvents } from "@/events/windowEvents";
import { useProjectStore } from "@/stores/projectStore";

import { checkMergeNext, mergeNextChapter, splitChapterAtCursor, type MergeCheck } from "./chapterTools";

function tell(key: string, kind: MessageKind, values?: Record<string, string>): Promise<void> {
  return dialog.message(i18n.t(key, values), { kind });
}

async function reportFailure(log: string, error: unknown): Promise<void> {
  console.error(log, error);
  await tell("chapterTools.failed", "error", { error: errorText(error) });
}

export async function runSplit(editor: LexicalEditor | null): Promise<void> {
  const { chapters, activeChapterId, activeSceneId } = useProjectStore.getState();
  const open = chapters.find((chapter) => chapter.id === activeChapterId);
  if (!editor || activeSceneId !== null || !open) {
    await tell("chapterTools.openChapter", "info");
    return;
  }
  try {
    const created = await splitChapterAtCursor(
      editor,
      i18n.t("chapterTools.continuedTitle", { title: open.title }),
    );
    if (created === null) await tell("chapterTools.placeCursor", "info");
  } catch (error) {
    await reportFailure("Split chapter failed:", error);
  }
}

const BLOCKED: Record<Exclude<MergeCheck, object>, string> = {
  "no-next": "chapterTools.noNext",
  "scene-open": "chapterTools.sceneOpen",
  "next-has-scenes": "chapterTools.nextHasScenes",
};

export async function runMerge(): Promise<void> {
  try {
    const check = await checkMergeNext();
    if (typeof check === "string") {
      await tell(BLOCKED[check], "info");
      return;
    }
    const { chapters, activeChapterId } = useProjectStore.getState();
    const current = chapters.find((chapter) => chapter.id === activeChapterId)?.title ?? "";
    const question = i18n.t("chapterTools.mergeQuestion", { next: check.title, current });
    if (!(await dialog.ask(question, { title: i18n.t("chapterTools.mergeTitle"), kind: "warning" }))) return;
    await mergeNextChapter(check.id);
  } catch (error) {
    await reportFailure("Merge chapters failed:", error);
  }
}

/** Answers "editor:split-chapter" with the view's current editor and "editor:merge-next-chapter". */
export function useChapterTools(editorRef: RefObject<LexicalEditor | null>): void {
  useEffect(() => {
    const stopSplit = windowEvents.listen("editor:split-chapter", () => void runSplit(editorRef.current));
    const stopMerge = windowEvents.listen("editor:merge-next-chapter", () => void runMerge());
    return () => {
      stopSplit();
      stopMerge();
    };
  }, [editorRef]);
}
