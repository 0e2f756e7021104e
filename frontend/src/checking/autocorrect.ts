// SPDX-License-Identifier: MIT
// Typing fixes: which small replacement before the caret a just-typed character calls for, if any.

import { isAbbreviationPeriod, isEnglishLocale } from "./grammarWords";
import { MISSPELLINGS } from "./tables";

/** Contraction fixes typed without their apostrophe (’ is U+2019). */
const CONTRACTION_FIXES: readonly (readonly [string, string])[] = [
  ["im", "I\u2019m"],
  ["dont", "don\u2019t"],
  ["cant", "can\u2019t"],
  ["wont", "won\u2019t"],
  ["ive", "I\u2019ve"],
  ["youre", "you\u2019re"],
  ["theyre", "they\u2019re"],
  ["doesnt", "doesn\u2019t"],
  ["didnt", "didn\u2019t"],
  ["wouldnt", "wouldn\u2019t"],
  ["couldnt", "couldn\u2019t"],
  ["shouldnt", "shouldn\u2019t"],
  ["havent", "haven\u2019t"],
  ["hasnt", "hasn\u2019t"],
  ["hadnt", "hadn\u2019t"],
  ["isnt", "isn\u2019t"],
  ["arent", "aren\u2019t"],
  ["wasnt", "wasn\u2019t"],
  ["werent", "weren\u2019t"],
  ["lets", "let\u2019s"],
  ["ill", "I\u2019ll"],
  ["id", "I\u2019d"],
  ["youll", "you\u2019ll"],
  ["youd", "you\u2019d"],
  ["youve", "you\u2019ve"],
  ["hes", "he\u2019s"],
  ["shes", "she\u2019s"],
  ["its", "it\u2019s"],
  ["weve", "we\u2019ve"],
  ["theyve", "they\u2019ve"],
  ["whos", "who\u2019s"],
  ["whats", "what\u2019s"],
  ["thats", "that\u2019s"],
  ["theres", "there\u2019s"],
  ["heres", "here\u2019s"],
];

/** Contraction fixes that are also real words and so are never applied. */
const REAL_WORDS = new Set(["its", "lets", "ill", "id", "hes", "wont", "cant"]);

/** Lower-case typed word → its fix: the misspellings with exactly one correction, then the contractions. */
export const AUTOCORRECT_TABLE: ReadonlyMap<string, string> = new Map([
  ...[...MISSPELLINGS].flatMap(([word, fixes]) =>
    fixes.length === 1 && fixes[0] !== undefined ? [[word, fixes[0]] as const] : [],
  ),
  ...CONTRACTION_FIXES.filter(([word]) => !REAL_WORDS.has(word)),
]);

/** Characters that finish a word. */
const TERMINATORS = new Set([
  " ",
  "\t",
  "\n",
  "\u00a0",
  ".",
  ",",
  ";",
  ":",
  "!",
  "?",
  ")",
  "]",
  "}",
  "\u2019",
  "\u201d",
  "\u2018",
  "\u201c",
  "\u2026",
  "\u2014",
]);

/** Words written with a leading apostrophe for their elided start (’tis, ’em, ’90s). */
const ELIDED =
  /^(?:tis|twas|twere|em|cause|cos|til|till|round|bout|cept|neath|nother|nuff|kay|sup|ere|\d\d[sS]?)$/i;

/** What the switches and the editing locale allow. */
export interface AutocorrectSwitches {
  autocorrectEnabled: boolean;
  autocapitalizeEnabled: boolean;
  locale: string;
}

/** Where the caret's run stands. */
export interface RunPlace {
  /** The run is the first child of its paragraph. */
  opensParagraph: boolean;
}

/** Replace [start, end) of the run's text by `replacement`, then put the caret at `caret`. */
export interface Fix {
  start: number;
  end: number;
  replacement: string;
  caret: number;
}

const replaceBefore = (caret: number, length: number, replacement: string): Fix => ({
  start: caret - length,
  end: caret,
  replacement,
  caret: caret - length + replacement.length,
});

const OPENING_BEFORE = /[\s([{\u201c\u2018]/;
const ELISION_ENDS = /[\s.,;:!?\u2026\u2014\u201d\u2019)]/;
const LONE_I_BEFORE = /[\s\u00a0(["'\u201c\u2018\u201d\u2019\u2014]/;

/** The line of `before` that the caret is on, trimmed. */
function lineBefore(before: string): string {
  return before.slice(before.lastIndexOf("\n") + 1).trim();
}

/** Ellipsis, em dash, curly quotes and the apostrophe of an elided word. */
function smartPunctuation(text: string, caret: number): Fix | null {
  const typed = text[caret - 1] ?? "";
  const before = text.slice(0, caret - 1);
  if (typed === "." && text.slice(caret - 3, caret) === "...") return replaceBefore(caret, 3, "\u2026");
  if (typed === "-" && text.slice(caret - 2, caret) === "--") {
    const line = lineBefore(text.slice(0, caret - 2));
    return line === "" || line === "-" || line === "---" ? null : replaceBefore(caret, 2, "\u2014");
  }
  if (typed === '"' || typed === "'") {
    const opening = before === "" || OPENING_BEFORE.test(before.slice(-1));
    const curly = typed === '"' ? (opening ? "\u201c" : "\u201d") : opening ? "\u2018" : "\u2019";
    return replaceBefore(caret, 1, curly);
  }
  if (ELISION_ENDS.test(typed)) {
    const elided = /(?:^|[\s([\u201c])\u2018([\p{L}\p{N}]+)$/u.exec(before);
    if (elided?.[1] !== undefined && ELIDED.test(elided[1])) {
      const quote = before.length - elided[1].length - 1;
      return { start: quote, end: quote + 1, replacement: "\u2019", caret };
    }
  }
  return null;
}

/** `replacement` in the case the writer typed `word` in. */
function inCaseOf(word: string, replacement: string): string {
  if (word.length > 1 && word === word.toUpperCase()) return replacement.toUpperCase();
  const capitalised =
    word.charAt(0) !== word.charAt(0).toLowerCase() && word.slice(1) === word.slice(1).toLowerCase();
  if (capitalised) return replacement.charAt(0).toUpperCase() + replacement.slice(1);
  return replacement;
}

/** The table's fix of the word just finished, or a lone "i" made "I". */
function finishedWord(text: string, caret: number, switches: AutocorrectSwitches): Fix | null {
  const end = caret - 1;
  const word = /[A-Za-z\u2019']+$/.exec(text.slice(0, end))?.[0] ?? "";
  const found = switches.autocorrectEnabled ? AUTOCORRECT_TABLE.get(word.toLowerCase()) : undefined;
  if (found !== undefined) {
    const replacement = inCaseOf(word, found);
    if (replacement !== word) {
      return { start: end - word.length, end, replacement, caret: caret - word.length + replacement.length };
    }
  }
  const loneI = text[end - 1] === "i" && (end === 1 || LONE_I_BEFORE.test(text[end - 2] ?? ""));
  if (switches.autocapitalizeEnabled && loneI) return { start: end - 1, end, replacement: "I", caret };
  return null;
}

/** A capital for the first letter of a paragraph or of a sentence. */
function sentenceStart(text: string, caret: number, place: RunPlace): Fix | null {
  const typed = text[caret - 1] ?? "";
  if (!/[a-z]/.test(typed)) return null;
  const capital = replaceBefore(caret, 1, typed.toUpperCase());
  if (caret === 1) return place.opensParagraph ? capital : null;
  const before = text.slice(0, caret - 1);
  // A dialogue tag after a quotation and a trailing-off sentence stay lower case.
  if (/["'\u201d\u2019\u2026]\s+$/.test(before)) return null;
  const end = /([.!?])\s+$/.exec(before);
  if (end === null) return null;
  return end[1] === "." && isAbbreviationPeriod(before, end.index) ? null : capital;
}

/** The fix that the character just typed before `caret` in `text` calls for, or null. Word fixes and the
 *  lone "i" apply only in English; punctuation and sentence capitals in every language. */
export function autocorrectFix(
  text: string,
  caret: number,
  switches: AutocorrectSwitches,
  place: RunPlace,
): Fix | null {
  if (caret <= 0 || caret > text.length) return null;
  if (switches.autocorrectEnabled) {
    const punctuation = smartPunctuation(text, caret);
    if (punctuation !== null) return punctuation;
  }
  if (isEnglishLocale(switches.locale) && TERMINATORS.has(text[caret - 1] ?? "")) {
    const word = finishedWord(text, caret, switches);
    if (word !== null) return word;
  }
  return switches.autocapitalizeEnabled ? sentenceStart(text, caret, place) : null;
}
