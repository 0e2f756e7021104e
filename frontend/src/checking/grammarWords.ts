// SPDX-License-Identifier: MIT
// The word lists of the pattern rules and autocorrection, and the small text notions they share.

/** Dialogue tag verbs as they follow a subject, in lower case. */
export const TAG_VERBS: readonly string[] = [
  "said",
  "asked",
  "whispered",
  "shouted",
  "replied",
  "answered",
  "muttered",
  "yelled",
  "screamed",
  "cried",
  "murmured",
  "called",
  "snapped",
  "growled",
  "hissed",
  "added",
  "continued",
  "began",
  "insisted",
  "demanded",
  "admitted",
  "explained",
  "suggested",
  "wondered",
];

/** Dialogue tag verbs written with a capital, as a wrongly capitalised tag shows them. */
export const CAPITALISED_TAG_VERBS: readonly string[] = [
  "Said",
  "Asked",
  "Whispered",
  "Shouted",
  "Replied",
  "Answered",
  "Muttered",
  "Yelled",
  "Screamed",
  "Cried",
  "Exclaimed",
  "Murmured",
  "Stammered",
  "Stuttered",
  "Groaned",
  "Moaned",
  "Sighed",
  "Snapped",
  "Growled",
  "Hissed",
  "Barked",
  "Roared",
  "Whimpered",
  "Sobbed",
  "Gasped",
  "Breathed",
  "Called",
  "Announced",
  "Declared",
  "Stated",
  "Remarked",
  "Noted",
  "Observed",
  "Commented",
  "Added",
  "Continued",
  "Began",
  "Responded",
  "Retorted",
  "Countered",
  "Insisted",
  "Demanded",
  "Pleaded",
  "Begged",
  "Urged",
  "Warned",
  "Promised",
  "Agreed",
  "Admitted",
  "Confessed",
  "Explained",
  "Suggested",
  "Wondered",
  "Inquired",
  "Questioned",
];

/** Abbreviations in lower case without their final period; a period after one ends no sentence. */
export const ABBREVIATIONS: ReadonlySet<string> = new Set([
  "mr",
  "mrs",
  "ms",
  "dr",
  "st",
  "jr",
  "sr",
  "vs",
  "etc",
  "e.g",
  "i.e",
  "approx",
  "no",
  "vol",
  "ch",
  "p",
  "pp",
  "fig",
  "mt",
  "ft",
  "lt",
  "sgt",
  "capt",
  "col",
  "gen",
  "prof",
  "rev",
  "hon",
  "cf",
  "al",
  "ave",
  "blvd",
  "dept",
  "est",
  "inc",
  "ltd",
  "co",
]);

/** Words a writer may double on purpose ("had had", "knock knock"). */
export const REPEATABLE_WORDS: ReadonlySet<string> = new Set([
  "had",
  "that",
  "the",
  "is",
  "was",
  "it",
  "and",
  "so",
  "very",
  "really",
  "never",
  "no",
  "far",
  "long",
  "now",
  "bye",
  "go",
  "come",
  "wait",
  "out",
  "well",
  "oh",
  "ha",
  "heh",
  "boom",
  "knock",
  "tick",
  "ring",
  "bang",
]);

/** Beginnings of words spelled with a vowel but spoken with a consonant ("a unicorn"). */
export const CONSONANT_SOUND_PREFIXES: readonly string[] = [
  "uni",
  "una",
  "usu",
  "usa",
  "uti",
  "uto",
  "uro",
  "ure",
  "use",
  "u-",
  "uber",
  "ukul",
  "eu",
  "ewe",
  "one",
  "once",
];

/** Beginnings of words spelled with a consonant but spoken with a vowel ("an hour"). */
export const VOWEL_SOUND_PREFIXES: readonly string[] = [
  "hour",
  "honest",
  "honor",
  "honour",
  "heir",
  "heirloom",
  "herb",
  "homage",
  "hombre",
];

/** Capitals whose spoken name starts with a vowel sound ("an FBI agent"). */
export const VOWEL_SOUND_INITIALS = "AEFHILMNORSX";

const WORD_BEFORE_REACH = 12;
const OPENERS = new Set(["(", "[", "{", "\u2014", "\u2013", "\u201c", "\u2018", '"', "'"]);

/** In the 12 characters before `position`, the trailing run of letters and periods in lower case, one
 *  final period removed ("Mr" before "Mr." gives "mr", "e.g" gives "e.g"). */
export function wordBefore(text: string, position: number): string {
  const reach = text.slice(Math.max(0, position - WORD_BEFORE_REACH), position);
  const run = /[\p{L}.]*$/u.exec(reach)?.[0] ?? "";
  return run.toLowerCase().replace(/\.$/, "");
}

/** Whether the period at `period` belongs to an abbreviation or an initial rather than ending a sentence. */
export function isAbbreviationPeriod(text: string, period: number): boolean {
  if (text[period - 1] === ".") return true;
  const word = wordBefore(text, period);
  return word.length === 1 || ABBREVIATIONS.has(word);
}

/** Whether a quote at `position` opens a quotation: at the start or after a space, bracket, dash or quote. */
export function isOpeningPosition(text: string, position: number): boolean {
  if (position === 0) return true;
  const before = text[position - 1] ?? "";
  return /\s/.test(before) || OPENERS.has(before);
}

/** Whether `word` is longer than one character and written all in capitals. */
export function isAllCapital(word: string): boolean {
  return word.length > 1 && word === word.toUpperCase() && word !== word.toLowerCase();
}

/** Whether `word` starts with one of `prefixes`, ignoring case. */
export function startsWithAny(word: string, prefixes: readonly string[]): boolean {
  const lower = word.toLowerCase();
  return prefixes.some((prefix) => lower.startsWith(prefix));
}

/** Whether grammar tables and word fixes apply to `locale`: English ("en" or "en-…"). */
export function isEnglishLocale(locale: string): boolean {
  return locale === "en" || locale.startsWith("en-");
}
