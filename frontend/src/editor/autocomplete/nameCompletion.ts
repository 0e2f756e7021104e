// SPDX-License-Identifier: MIT
// Story-name completion: the capitalised word the caret ends and the story names that continue it.

const MAX_MATCHES = 5;
const WORD_CHARACTER = /[\p{L}'’-]/u;
/** An upper-case letter followed by at least two letters, apostrophes or hyphens. */
const NAME_START = /^\p{Lu}[\p{L}'’-]{2,}$/u;

/**
 * The word of a text run that ends at `offset`, when nothing of a word follows the caret and the word reads
 * like the start of a name; else null.
 */
export function wordBeforeCaret(text: string, offset: number): string | null {
  if (WORD_CHARACTER.test(text.charAt(offset))) return null;
  let start = offset;
  while (start > 0 && WORD_CHARACTER.test(text.charAt(start - 1))) start -= 1;
  const word = text.slice(start, offset);
  return NAME_START.test(word) ? word : null;
}

/**
 * The completion names that continue `word`, at most five in name order; none when the word is itself a
 * name or was the prefix last dismissed.
 */
export function nameMatches(word: string, names: readonly string[], dismissed: string | null): string[] {
  if (word === dismissed || names.includes(word)) return [];
  return names
    .filter((name) => name !== word && name.startsWith(word))
    .sort()
    .slice(0, MAX_MATCHES);
}
