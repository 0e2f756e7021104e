// SPDX-License-Identifier: MIT
// Splits an imported document's text into chapters at its chapter headings.

/** One chapter cut out of an imported text. */
export interface ChapterPiece {
  title: string;
  content: string;
}

const CHAPTER_WORDS =
  "one|two|three|four|five|six|seven|eight|nine|ten|eleven|twelve|thirteen|fourteen|fifteen|sixteen|seventeen|eighteen|nineteen|twenty";
const PART_WORDS = "one|two|three|four|five";
const HEADING_START = String.raw`^#*\s*`;

/** Heading forms, tried in order; none is anchored at the line's end. */
const HEADINGS = [
  new RegExp(String.raw`${HEADING_START}chapter\s+(?:${CHAPTER_WORDS}|\d+|[ivx]+)`, "i"),
  new RegExp(String.raw`${HEADING_START}part\s+(?:${PART_WORDS}|\d+|[ivx]+)`, "i"),
  new RegExp(String.raw`${HEADING_START}chapter\s+\d+[\s:—–-]`, "i"),
  new RegExp(String.raw`${HEADING_START}chapter\s+\S`, "i"),
];

const PROLOGUE = "Prologue";

function isHeading(line: string): boolean {
  return HEADINGS.some((pattern) => pattern.test(line));
}

function holdsText(piece: ChapterPiece): boolean {
  return piece.content.trim() !== "";
}

/**
 * The text's chapters in order, each line trimmed and blank lines dropped; text before the first heading
 * becomes "Prologue". An empty list when there is at most one chapter: the text is then imported whole.
 */
export function splitIntoChapters(text: string): ChapterPiece[] {
  const pieces: ChapterPiece[] = [];
  let current: ChapterPiece | null = null;
  for (const raw of text.split("\n")) {
    const line = raw.trim();
    if (line === "") continue;
    if (isHeading(line)) {
      if (current && holdsText(current)) pieces.push(current);
      current = { title: line.replace(/^#*\s*/, ""), content: "" };
    } else {
      current ??= { title: PROLOGUE, content: "" };
      current.content += `${line}\n`;
    }
  }
  if (current && holdsText(current)) pieces.push(current);
  return pieces.length > 1 ? pieces : [];
}
