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
/** Heading forms after optional "#" signs and white space, tried in order; none is anchored at the end. */
const HEADING_FORMS = [
  String.raw`chapter\s+(?:${CHAPTER_WORDS}|\d+|[ivx]+)`,
  String.raw`part\s+(?:${PART_WORDS}|\d+|[ivx]+)`,
  String.raw`chapter\s+\d+[\s:—–-]`,
  String.raw`chapter\s+\S`,
];
const HEADING = new RegExp(String.raw`^#*\s*(?:${HEADING_FORMS.join("|")})`, "i");

const PROLOGUE = "Prologue";

/** Content is made of trimmed lines that are not blank, so any content holds text. */
function holdsText(piece: ChapterPiece): boolean {
  return piece.content !== "";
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
    if (HEADING.test(line)) {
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
