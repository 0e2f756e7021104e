// SPDX-License-Identifier: MIT
// Read Aloud's list: every chapter in order, each followed by its scenes.

import { CommandApi } from "@/api/commandApi";
import type { Chapter, Scene } from "@/api/records";
import i18n from "@/i18n";

export interface ChapterListItem {
  id: string;
  title: string;
  type: "chapter" | "scene";
  chapterId: string;
  orderIndex: number;
  wordCount: number;
  filePath: string;
  /** A scene's chapter title. */
  parentTitle?: string;
}

function chapterItem(chapter: Chapter): ChapterListItem {
  return {
    id: chapter.id,
    title: chapter.title || i18n.t("readAloud.untitled"),
    type: "chapter",
    chapterId: chapter.id,
    orderIndex: chapter.order_index,
    wordCount: chapter.word_count,
    filePath: chapter.file_path,
  };
}

function sceneItem(scene: Scene, chapterTitle: string): ChapterListItem {
  return {
    id: scene.id,
    title: scene.title || i18n.t("readAloud.sceneTitle", { number: scene.order_index + 1 }),
    type: "scene",
    chapterId: scene.chapter_id,
    orderIndex: scene.order_index,
    wordCount: scene.word_count,
    filePath: scene.file_path,
    parentTitle: chapterTitle,
  };
}

/** The list of the project; a chapter whose scenes cannot be read shows without them. */
export async function loadReadAloudItems(projectId: string, projectPath: string): Promise<ChapterListItem[]> {
  const chapters = [...(await CommandApi.getChapters(projectId, projectPath))].sort(
    (a, b) => a.order_index - b.order_index,
  );
  const items: ChapterListItem[] = [];
  for (const chapter of chapters) {
    const item = chapterItem(chapter);
    items.push(item);
    const scenes = await CommandApi.getScenes(chapter.id, projectPath).catch(() => []);
    for (const scene of [...scenes].sort((a, b) => a.order_index - b.order_index)) {
      items.push(sceneItem(scene, item.title));
    }
  }
  return items;
}

/** Narrated chapters (scenes not counted) and all chapters. */
export function chapterProgress(items: readonly ChapterListItem[], hasAudio: (id: string) => boolean) {
  const chapters = items.filter((item) => item.type === "chapter");
  return { done: chapters.filter((item) => hasAudio(item.id)).length, total: chapters.length };
}
