// SPDX-License-Identifier: MIT
// The live word count of a stored text: markup, notes, scene breaks and code left out.

/** A piece is a word once it holds a letter or digit of any script, or "_". */
const WORD = /[\p{L}\p{N}_]/u;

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
  return text.split(/\s+/).filter((piece) => piece !== "" && WORD.test(piece)).length;
}

/** The words of plain text: the runs between whitespace. */
export function countWords(text: string): number {
  const trimmed = text.trim();
  return trimmed === "" ? 0 : trimmed.split(/\s+/).length;
}
