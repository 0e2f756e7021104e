// SPDX-License-Identifier: MIT
// The line edit's answer read into one item per rewritten sentence (a JSON object, else one of three text
// layouts), and the accepted rewrites put into the selected text.

export interface LineEditItem {
  /** Position in the answer, 0-based. */
  sentenceIndex: number;
  original: string;
  rewrite: string;
  explanation: string;
  /** The writer's decision; null while pending. */
  accepted: boolean | null;
  editing: boolean;
  manuallyEdited: boolean;
}

export const DEFAULT_EXPLANATION = "Improved clarity and flow";

function item(sentenceIndex: number, original: string, rewrite: string, explanation: string): LineEditItem {
  return {
    sentenceIndex,
    original,
    rewrite,
    explanation,
    accepted: null,
    editing: false,
    manuallyEdited: false,
  };
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === "string" ? value : fallback;
}

/** The items of a JSON answer: an object from the first "{" to the end with a non-empty `edits` list. */
function itemsFromJson(message: string): LineEditItem[] | null {
  const start = message.indexOf("{");
  if (start < 0) return null;
  let value: unknown;
  try {
    value = JSON.parse(message.slice(start));
  } catch {
    return null;
  }
  const edits = (value as { edits?: unknown } | null)?.edits;
  if (!Array.isArray(edits) || edits.length === 0) return null;
  return edits.map((entry: unknown, index) => {
    const record = (typeof entry === "object" && entry !== null ? entry : {}) as Record<string, unknown>;
    const original = textOr(record.original, "");
    return item(index, original, textOr(record.rewrite, original), textOr(record.why, ""));
  });
}

/** A label as the text layouts write it: bare or in two asterisks, followed by a colon. */
function label(name: string): string {
  return `(?:\\*\\*)?${name}(?:\\*\\*)?\\s*:(?:\\*\\*)?`;
}

const SENTENCE_LABEL = /SENTENCE\s*\d+\s*:/i;
const NUMBERED = /\*\*Sentence\s*\d+\*\*|(?:^|\n)(?:\d+[.)]\s*)/i;
const ORIGINAL_BLOCK = /(?:^|\n\n)ORIGINAL:/i;
const ORIGINAL_VALUE = new RegExp(`${label("ORIGINAL")}([\\s\\S]*?)${label("REWRITE")}`, "i");
const REWRITE_VALUE = new RegExp(`${label("REWRITE")}([\\s\\S]*?)(?:${label("WHY")}|$)`, "i");
// A why ends at the next sentence's label, not at the word "sentence" inside its own text.
const WHY_VALUE = new RegExp(`${label("WHY")}([\\s\\S]*?)(?:SENTENCE\\s*\\d|$)`, "i");
const NO_EDIT = "NO EDIT NEEDED";

function nonBlank(pieces: string[]): string[] {
  return pieces.filter((piece) => piece.trim() !== "");
}

/** The answer cut into one piece per sentence, trying the three layouts in turn. */
function sentencePieces(message: string): string[] {
  const labelled = nonBlank(message.split(SENTENCE_LABEL));
  if (labelled.length > 1) return labelled;
  const numbered = nonBlank(message.split(NUMBERED));
  if (numbered.length > 1) return numbered;
  return nonBlank(message.split(ORIGINAL_BLOCK).map((piece, at) => (at === 0 ? piece : `ORIGINAL:${piece}`)));
}

function cleanValue(value: string | undefined): string {
  return (value ?? "")
    .trim()
    .replace(/^\*+|\*+$/g, "")
    .trim();
}

/** One text piece as original, rewrite and why; null when it holds no edit. */
function editOfPiece(piece: string): { original: string; rewrite: string; why: string } | null {
  const original = cleanValue(ORIGINAL_VALUE.exec(piece)?.[1]);
  let rewrite = cleanValue(REWRITE_VALUE.exec(piece)?.[1]);
  let why = cleanValue(WHY_VALUE.exec(piece)?.[1]);
  const repeated = rewrite.toUpperCase().indexOf("REWRITE:");
  if (repeated >= 0) {
    if (why === "") why = cleanValue(rewrite.slice(repeated + "REWRITE:".length));
    rewrite = cleanValue(rewrite.slice(0, repeated));
  }
  if (original === "" || rewrite === "" || rewrite.toUpperCase().includes(NO_EDIT)) return null;
  return { original, rewrite, why };
}

function itemsFromText(message: string): LineEditItem[] {
  const edits = sentencePieces(message).flatMap((piece) => editOfPiece(piece) ?? []);
  return edits.map((edit, index) =>
    item(index, edit.original, edit.rewrite, edit.why || DEFAULT_EXPLANATION),
  );
}

/** The items of a line-edit answer; an answer that is not empty but yields none is logged in full. */
export function parseLineEditAnswer(message: string): LineEditItem[] {
  const items = itemsFromJson(message) ?? itemsFromText(message);
  if (items.length === 0 && message.trim() !== "") {
    console.warn("[lineedit] Could not read any sentence edits from the answer:", message);
  }
  return items;
}

/**
 * The selected text with the accepted rewrites put in: longest original first, each replacing the first
 * occurrence of its original. An empty original has no place in the text and is left out.
 */
export function applyAcceptedEdits(selected: string, items: readonly LineEditItem[]): string {
  const accepted = items
    .filter((candidate) => candidate.accepted === true && candidate.original !== "")
    .sort((a, b) => b.original.length - a.original.length);
  let text = selected;
  for (const { original, rewrite } of accepted) {
    const at = text.indexOf(original);
    if (at >= 0) text = text.slice(0, at) + rewrite + text.slice(at + original.length);
  }
  return text;
}
