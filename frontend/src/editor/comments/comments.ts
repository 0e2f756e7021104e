// SPDX-License-Identifier: MIT
// A chapter's comments: the record, its compact stored form, and reading and writing the list — the
// chapter's comments file through the native side, the web view's local storage as the fallback.

import { CommandApi } from "@/api/commandApi";

export interface ChapterComment {
  id: string;
  chapterId: string;
  text: string;
  author: string;
  timestamp: string;
  resolved: boolean;
}

export const COMMENT_AUTHOR = "You";

/** The local-storage key of a chapter's list. */
export function commentsStorageKey(chapterId: string): string {
  return `comments-${chapterId}`;
}

/** A new, unresolved comment made at `now`. */
export function newComment(chapterId: string, text: string, now: Date = new Date()): ChapterComment {
  return {
    id: `comment-${now.getTime()}`,
    chapterId,
    text,
    author: COMMENT_AUTHOR,
    timestamp: now.toISOString(),
    resolved: false,
  };
}

/** The list as compact JSON, every object's keys in the record's order. */
export function serialiseComments(comments: readonly ChapterComment[]): string {
  return JSON.stringify(
    comments.map(({ id, chapterId, text, author, timestamp, resolved }) => ({
      id,
      chapterId,
      text,
      author,
      timestamp,
      resolved,
    })),
  );
}

/** The list in stored text; anything that is not a JSON array gives an empty list. */
export function parseComments(text: string): ChapterComment[] {
  try {
    const parsed: unknown = JSON.parse(text === "" ? "[]" : text);
    return Array.isArray(parsed) ? (parsed as ChapterComment[]) : [];
  } catch {
    return [];
  }
}

function readLocal(chapterId: string): ChapterComment[] {
  try {
    const stored = window.localStorage.getItem(commentsStorageKey(chapterId));
    return stored === null ? [] : parseComments(stored);
  } catch {
    return [];
  }
}

function writeLocal(chapterId: string, json: string): void {
  try {
    window.localStorage.setItem(commentsStorageKey(chapterId), json);
  } catch {
    // Without storage the list lives only in memory.
  }
}

/** The chapter's list: its comments file when a project is open and the file holds any, else local storage. */
export async function loadComments(projectPath: string, chapterId: string): Promise<ChapterComment[]> {
  let comments: ChapterComment[] = [];
  if (projectPath) {
    try {
      comments = parseComments(await CommandApi.readChapterComments(projectPath, chapterId));
    } catch {
      comments = [];
    }
  }
  return comments.length > 0 ? comments : readLocal(chapterId);
}

/** Writes the list to the chapter's comments file, or to local storage when that fails or no project is open. */
export async function saveComments(
  projectPath: string,
  chapterId: string,
  comments: readonly ChapterComment[],
): Promise<void> {
  const json = serialiseComments(comments);
  if (projectPath) {
    try {
      await CommandApi.saveChapterComments(projectPath, chapterId, json);
      return;
    } catch {
      // The list goes to local storage instead.
    }
  }
  writeLocal(chapterId, json);
}
