// SPDX-License-Identifier: MIT
// Literal matching over the flat text view: the query matched as written, optionally as a whole word and
// with case, and only where a match starts inside a text run (not in a block separator or a note).

import { $createRangeSelection, $getSelection, $setSelection } from "lexical";

import { $flatText, type FlatPoint, type FlatSegment, type FlatText } from "../flatText/flatText";

export interface MatchOptions {
  matchCase: boolean;
  wholeWord: boolean;
}

/** A match as the stretch [start, end) of the flat text. */
export interface TextMatch {
  start: number;
  end: number;
}

const WORD_CHARACTER = String.raw`[\p{L}\p{Nd}_]`;

/** The query with every character that means something in a regular expression escaped. */
export function escapeRegExp(query: string): string {
  return query.replace(/[.*+?^${}()|[\]\\/]/g, "\\$&");
}

/** The expression that finds `query` literally; null for an empty query. */
export function matchExpression(query: string, options: MatchOptions): RegExp | null {
  if (query === "") return null;
  const literal = escapeRegExp(query);
  const source = options.wholeWord ? `(?<!${WORD_CHARACTER})${literal}(?!${WORD_CHARACTER})` : literal;
  return new RegExp(source, options.matchCase ? "gu" : "giu");
}

/**
 * The text as the project search compares it, which lower-cases before it folds case: a capital I with dot
 * above becomes a plain i, the one character that this changes beyond the expression's own Unicode case
 * folding. The length stays, so positions in it are positions in the text.
 */
function foldedDottedI(text: string): string {
  return text.replaceAll("\u0130", "i");
}

/** Every non-overlapping match of `query` in `text`, left to right. */
export function findMatches(text: string, query: string, options: MatchOptions): TextMatch[] {
  const expression = matchExpression(options.matchCase ? query : foldedDottedI(query), options);
  if (!expression) return [];
  const searched = options.matchCase ? text : foldedDottedI(text);
  return Array.from(searched.matchAll(expression), (found) => ({
    start: found.index,
    end: found.index + found[0].length,
  }));
}

/** The matches that start inside a text run; both lists run left to right. */
export function matchesInRuns(matches: readonly TextMatch[], segments: readonly FlatSegment[]): TextMatch[] {
  const kept: TextMatch[] = [];
  let at = 0;
  for (const match of matches) {
    while (at < segments.length && (segments[at]?.end ?? 0) <= match.start) at += 1;
    const segment = segments[at];
    if (segment && segment.start <= match.start) kept.push(match);
  }
  return kept;
}

/** The flat text of the current document and its matches. Call inside a read or an update. */
export function $documentMatches(
  query: string,
  options: MatchOptions,
): { flat: FlatText; matches: TextMatch[] } {
  const flat = $flatText();
  return { flat, matches: matchesInRuns(findMatches(flat.text, query, options), flat.segments) };
}

/** The point of the run that holds the character at `offset` (`after`: the character before it). */
function runPoint(flat: FlatText, offset: number, after: boolean): FlatPoint | null {
  const segment = flat.segments.find((candidate) =>
    after
      ? candidate.start < offset && offset <= candidate.end
      : candidate.start <= offset && offset < candidate.end,
  );
  return segment ? { node: segment.node, offset: offset - segment.start } : null;
}

/** A match's ends: inside the run of its first character and inside the run of its last. */
export function matchPoints(flat: FlatText, match: TextMatch): { start: FlatPoint; end: FlatPoint } | null {
  const start = runPoint(flat, match.start, false);
  if (!start) return null;
  const end = runPoint(flat, match.end, true) ?? {
    node: start.node,
    offset: start.node.getTextContentSize(),
  };
  return { start, end };
}

/** Selects a match of `flat`, so typing over it takes the format where it starts. Call inside an update. */
export function $selectMatch(flat: FlatText, match: TextMatch): boolean {
  const points = matchPoints(flat, match);
  if (!points) return false;
  const selection = $createRangeSelection();
  selection.anchor.set(points.start.node.getKey(), points.start.offset, "text");
  selection.focus.set(points.end.node.getKey(), points.end.offset, "text");
  $setSelection(selection);
  return true;
}

/**
 * Replaces each match by `replacement`, typed into its selection so it takes the format there. The
 * matches go from the last to the first, so the offsets of those before stay valid. Call inside an update.
 */
export function $replaceMatches(flat: FlatText, matches: readonly TextMatch[], replacement: string): void {
  for (const match of [...matches].reverse()) {
    if ($selectMatch(flat, match)) $getSelection()?.insertText(replacement);
  }
}
