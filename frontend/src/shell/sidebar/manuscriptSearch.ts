// SPDX-License-Identifier: MIT
// The search tab's plain-text search over the chapter files, as stored (Markdown markers included).

import type { Chapter } from "@/api/records";

/** Characters of context shown on each side of a match. */
export const CONTEXT_CHARS = 50;

export interface SearchResult {
  chapterId: string;
  chapterTitle: string;
  before: string;
  match: string;
  after: string;
}

/** A match as offsets into the original text. */
interface Span {
  start: number;
  end: number;
}

/**
 * Lower-cases `text` one code point at a time, keeping for each position of the result the offset in
 * `text` it came from, so matches found in the lower-cased form map back exactly (lower-casing may change
 * lengths, as "İ" does).
 */
function lowerWithOffsets(text: string): { lowered: string; offsets: number[] } {
  let lowered = "";
  const offsets: number[] = [];
  let offset = 0;
  for (const character of text) {
    const lower = character.toLowerCase();
    for (let unit = 0; unit < lower.length; unit += 1) offsets.push(offset);
    lowered += lower;
    offset += character.length;
  }
  return { lowered, offsets };
}

/** The span of `text` whose lower-cased form covers positions `at` to `end`, whole characters included. */
function originalSpan(text: string, offsets: readonly number[], at: number, end: number): Span {
  const start = offsets[at] ?? 0;
  const last = offsets[end - 1] ?? start;
  const lastLength = (text.codePointAt(last) ?? 0) > 0xffff ? 2 : 1;
  return { start, end: last + lastLength };
}

/** Every non-overlapping occurrence of `query` in `text`, each search starting right after the last match. */
export function findMatches(text: string, query: string, caseSensitive: boolean): Span[] {
  if (query === "") return [];
  const haystack = caseSensitive ? { lowered: text, offsets: null } : lowerWithOffsets(text);
  const needle = caseSensitive ? query : query.toLowerCase();
  const spans: Span[] = [];
  let from = 0;
  for (;;) {
    const at = haystack.lowered.indexOf(needle, from);
    if (at < 0) return spans;
    const end = at + needle.length;
    spans.push(haystack.offsets ? originalSpan(text, haystack.offsets, at, end) : { start: at, end });
    from = end;
  }
}

/** The results of one chapter file, with up to 50 characters of the stored text around each match. */
export function chapterResults(chapter: Chapter, text: string, query: string, caseSensitive: boolean) {
  return findMatches(text, query, caseSensitive).map(({ start, end }): SearchResult => ({
    chapterId: chapter.id,
    chapterTitle: chapter.title,
    before: text.slice(Math.max(0, start - CONTEXT_CHARS), start),
    match: text.slice(start, end),
    after: text.slice(end, end + CONTEXT_CHARS),
  }));
}

/** Searches the chapter files in order; a failed read fails the whole search. */
export async function searchChapters(
  chapters: readonly Chapter[],
  read: (chapter: Chapter) => Promise<string>,
  query: string,
  caseSensitive: boolean,
): Promise<SearchResult[]> {
  const results: SearchResult[] = [];
  for (const chapter of chapters) {
    results.push(...chapterResults(chapter, await read(chapter), query, caseSensitive));
  }
  return results;
}
