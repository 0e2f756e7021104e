// SPDX-License-Identifier: MIT
// Comparing two states of the manuscript chapter by chapter: which side is older, what each side holds,
// and the entries with their status and word difference.

import { CommandApi } from "@/api/commandApi";
import type { Project, VersionSummary } from "@/api/records";
import { countMarkdownWords } from "@/text/wordCount";
import { useEditorStore } from "@/stores/editorStore";

/** One side of a comparison: a saved version, or the current draft. */
export type CompareSide = VersionSummary | "current";

/** One chapter as a side holds it. */
export interface ChapterSnapshot {
  chapter_id: string;
  title: string;
  order_index: number;
  content: string;
}

export type EntryStatus = "added" | "removed" | "changed" | "unchanged";

/** One chapter of the comparison; `before` is the older side's text, `after` the newer side's. */
export interface CompareEntry {
  id: string;
  title: string;
  status: EntryStatus;
  before: string;
  after: string;
  wordDifference: number;
}

/** The pair older first: the current draft is newer than every version, versions go by number. */
export function orderPair(a: CompareSide, b: CompareSide): [CompareSide, CompareSide] {
  if (a === "current") return [b, a];
  if (b === "current") return [a, b];
  return a.version_number <= b.version_number ? [a, b] : [b, a];
}

function statusOf(older: ChapterSnapshot | undefined, newer: ChapterSnapshot | undefined): EntryStatus {
  if (!newer) return "removed";
  if (!older) return "added";
  return older.content === newer.content ? "unchanged" : "changed";
}

/** Every chapter of the newer side, then those only in the older, sorted by order index (ties keep their order). */
export function compareEntries(older: ChapterSnapshot[], newer: ChapterSnapshot[]): CompareEntry[] {
  const olderById = new Map(older.map((chapter) => [chapter.chapter_id, chapter]));
  const newerById = new Map(newer.map((chapter) => [chapter.chapter_id, chapter]));
  const ids = [...newerById.keys(), ...[...olderById.keys()].filter((id) => !newerById.has(id))];
  const rows = ids.map((id) => {
    const before = olderById.get(id);
    const after = newerById.get(id);
    const entry: CompareEntry = {
      id,
      title: after?.title ?? before?.title ?? "",
      status: statusOf(before, after),
      before: before?.content ?? "",
      after: after?.content ?? "",
      wordDifference: countMarkdownWords(after?.content ?? "") - countMarkdownWords(before?.content ?? ""),
    };
    return { entry, order: after?.order_index ?? before?.order_index ?? 0 };
  });
  return rows.sort((a, b) => a.order - b.order).map((row) => row.entry);
}

/** The entry shown first: the first one that changed. */
export function firstChangedEntry(entries: CompareEntry[]): CompareEntry | null {
  return entries.find((entry) => entry.status !== "unchanged") ?? null;
}

/** The chapters of a version's stored snapshot; none when it holds none. */
function snapshotChapters(snapshotData: string): ChapterSnapshot[] {
  const parsed = JSON.parse(snapshotData) as { chapters?: ChapterSnapshot[] } | null;
  return parsed?.chapters ?? [];
}

/** What a side holds: the draft after saving pending edits, or the version's snapshot. */
export async function loadSide(side: CompareSide, project: Project): Promise<ChapterSnapshot[]> {
  if (side !== "current") {
    const version = await CommandApi.getVersionById(side.id, project.path);
    return snapshotChapters(version.snapshot_data);
  }
  await useEditorStore.getState().flushPendingSave();
  const chapters = await CommandApi.getChapters(project.id, project.path);
  return Promise.all(
    chapters.map(async (chapter) => ({
      chapter_id: chapter.id,
      title: chapter.title,
      order_index: chapter.order_index,
      content: await CommandApi.readChapterContent(project.path, chapter.file_path).catch(() => ""),
    })),
  );
}
