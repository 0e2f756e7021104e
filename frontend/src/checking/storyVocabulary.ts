// SPDX-License-Identifier: MIT
// Words the story itself makes known to the spelling checker: the vocabulary lines of the story bible and the
// story's names (capitalised words of the story bible, the names of characters, places and world items).

/** Capitalised words that are never offered as name completions. */
export const NAME_STOP_WORDS: ReadonlySet<string> = new Set([
  ..."The This That These Those There Then When Where What Which While With Without Their They".split(" "),
  ..."She Her His Him Its Our Your From Into Over Under After Before During".split(" "),
  ..."Chapter Chapters Character Characters Setting Settings Plot Theme Themes Notes Summary".split(" "),
  ..."Location Locations Places World Timeline Backstory Personality Appearance Role Goals".split(" "),
  ..."Motivation Conflict Arc Age Status Relationships Family Friends Enemies Allies History".split(" "),
  ..."Description Overview Act Part Book Story Bible None Unknown Also Some Many Most Each".split(" "),
  ..."Every Other Both Only Very Just Even Still Again Once Here Now Yes".split(" "),
]);

const MIN_COMPLETION_LENGTH = 4;

/** A vocabulary line: optional list marks, the label (optionally bold), a separator, the words. */
const VOCABULARY_LINE =
  /^[\s>*#-]*(?:\*\*)?(?:dialect|vocabulary|slang|glossary|terms|invented words|speech patterns?)(?:\*\*)?\s*[:–—-]\s*(.*)$/iu;
const WORD = /\p{L}[\p{L}'’-]*/gu;

/** The marks of the story bible's Markdown that separate words. */
const MARKDOWN_MARKS = /[#*_>`[\]()]/g;
const BIBLE_NAME = /(?<![\p{L}\p{N}'’-])[A-Z][a-z\u00C0-\u024F'’-]{2,}(?![\p{L}\p{N}'’-])/gu;
const POSSESSIVE = /['’]s$/u;
const NAME_PIECE = /^\p{Lu}[\p{L}'’-]{2,}$/u;

/** Each distinct word listed on the story bible's vocabulary lines ("Dialect:", "Glossary —" …), as written. */
export function extractVocabularyWords(storyBible: string): string[] {
  const words = new Set<string>();
  for (const line of storyBible.split(/\r?\n/)) {
    const rest = VOCABULARY_LINE.exec(line)?.[1];
    for (const word of rest?.match(WORD) ?? []) words.add(word);
  }
  return [...words];
}

/** The capitalised words of the story bible, possessive endings removed. */
export function storyBibleNames(storyBible: string): string[] {
  const text = storyBible.replace(MARKDOWN_MARKS, " ");
  return (text.match(BIBLE_NAME) ?? []).map((word) => word.replace(POSSESSIVE, ""));
}

/** The capitalised pieces of planning-record names, split at white space. */
export function recordNamePieces(names: readonly string[]): string[] {
  return names.flatMap((name) => name.split(/\s+/)).filter((piece) => NAME_PIECE.test(piece));
}

/** The story's names without duplicates, sorted by code units. */
export function storyNames(storyBible: string | null, recordNames: readonly string[]): string[] {
  const names = new Set([...storyBibleNames(storyBible ?? ""), ...recordNamePieces(recordNames)]);
  return [...names].sort();
}

/** The story names worth completing: four characters or more and not a common capitalised word. */
export function completionNames(names: readonly string[]): string[] {
  const kept = names.filter((name) => name.length >= MIN_COMPLETION_LENGTH && !NAME_STOP_WORDS.has(name));
  return [...new Set(kept)].sort();
}
