// SPDX-License-Identifier: MIT
// The live word count of a stored text: markup, notes, scene breaks and code left out.

/** A piece is a word once it holds a letter or digit of any script, or "_". */
const WORD = /[\p{L}\p{N}_]/u;
/** Chinese and Japanese run their words together: each Han, Hiragana or Katakana letter is a word. */
const OWN_WORD = /(?=[\p{L}\p{N}])[\p{scx=Han}\p{scx=Hiragana}\p{scx=Katakana}]/u;
const OWN_WORDS = new RegExp(OWN_WORD.source, "gu");

/** The words of one piece between whitespace: its own-word letters, and the stretches between them that
 *  hold a letter or digit ("Vorlith是软件" is four). */
function pieceWords(piece: string): number {
  if (!OWN_WORD.test(piece)) return WORD.test(piece) ? 1 : 0;
  const stretches = piece.split(OWN_WORDS);
  return stretches.length - 1 + stretches.filter((stretch) => WORD.test(stretch)).length;
}

/** Words of the stored text, counted the way the word count bar and the header show them. */
export function countMarkdownWords(stored: string): number {
  if (stored.trim() === "") return 0;
  const text = stored
    .replace(/\r\n?/g, "\n")
    .split("\n")
    .filter((line) => !line.trimStart().startsWith("📝 "))
    .join("\n")
    .replace(/\[\[c:[^\]]*\]\]|\[\[\/c\]\]/g, "")
    .replace(/^[ \t]*(?:---|\*\*\*|\* \* \*)[ \t]*$/gm, " ")
    .replace(/```[\s\S]*?```/g, " ")
    .replace(/`[^`\n]*`/g, " ")
    .replace(/!\[[^\]]*\]\([^)]*\)/g, " ")
    .replace(/\[([^\]]*)\]\([^)]*\)/g, "$1")
    .replace(/^(?:#{1,6}\s+|>\s+|[ \t]*[-*+]\s+|[ \t]*\d+\.\s+)/gm, "")
    .replace(/\*\*|__|~~|\+\+|\*|_/g, "")
    .replace(/\\([-*+#.>])/g, "$1")
    .replace(/&#(?:9|32|160);/g, " ");
  const pieces = text.split(/\s+/);
  if (!OWN_WORD.test(text)) return pieces.filter((piece) => piece !== "" && WORD.test(piece)).length;
  return pieces.reduce((words, piece) => words + pieceWords(piece), 0);
}

/** The words of plain text: the runs between whitespace. */
export function countWords(text: string): number {
  const trimmed = text.trim();
  return trimmed === "" ? 0 : trimmed.split(/\s+/).length;
}
