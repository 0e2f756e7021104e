// SPDX-License-Identifier: MIT
// Reading the querying forms' fields: live word counts, numbers typed as text and comma-separated lists.

/** The number of non-empty pieces of `text` split at runs of white space. */
export function countWords(text: string): number {
  return text.split(/\s+/).filter((piece) => piece !== "").length;
}

/** The leading decimal digits of `text` (after an optional sign) as an integer, 0 when it starts with none. */
export function leadingInteger(text: string): number {
  const digits = /^\s*[+-]?\d+/.exec(text);
  return digits ? Number.parseInt(digits[0], 10) : 0;
}

/** `text` split at commas, each piece trimmed and empty ones dropped; null for an empty field. */
export function commaList(text: string): string[] | null {
  if (text === "") return null;
  return text
    .split(",")
    .map((piece) => piece.trim())
    .filter((piece) => piece !== "");
}

/** `text`, or null when it is empty. */
export function textOrNull(text: string): string | null {
  return text === "" ? null : text;
}
