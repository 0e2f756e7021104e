// SPDX-License-Identifier: MIT
// Which words of a text are misspelled, and the story-name hint on the flagged ones.
import type { LanguageProvider } from "./languageProvider";
import { levenshtein } from "./ranking";
import { MISSPELLINGS } from "./tables";
import { APOSTROPHES, forEachWord } from "./tokenize";
import type { CheckError } from "@/records/findings";

const ACRONYM_LENGTH = 4;
const APOSTROPHE = new RegExp(`[${APOSTROPHES}]`);
const NAME_ENDING = /['\u2019]s$/;
const SHORTEST_NAME_MISS = 4;
const LONG_NAME = 7;

/** Whether `word` ends in an apostrophe (straight or typographic) and "s" in either case. */
function isPossessive(word: string): boolean {
  const last = word[word.length - 1];
  const before = word[word.length - 2];
  return (last === "s" || last === "S") && (before === "'" || before === "\u2019");
}

/** The form the checker decides on, or null when the word is accepted without asking it. */
function formToCheck(word: string, known: ReadonlySet<string>): string | null {
  if (word.length <= 2) return null;
  const lower = word.toLowerCase();
  const capitals = word !== lower && word === word.toUpperCase();
  if (capitals && word.length <= ACRONYM_LENGTH) return null;
  const stem = isPossessive(word) ? word.slice(0, -2) : null;
  if (known.has(lower) || (stem !== null && known.has(stem.toLowerCase()))) return null;
  if (stem !== null) return stem;
  // Contractions, elisions and dialect spellings pass unchecked.
  if (APOSTROPHE.test(word)) return null;
  return capitals ? lower : word;
}

/** The spelling findings of `text`, in text order; `known` holds extra words and names in lower case. */
export function spellingFindings(
  text: string,
  known: ReadonlySet<string>,
  provider: LanguageProvider,
): CheckError[] {
  const findings: CheckError[] = [];
  forEachWord(text, (word, start, end) => {
    const form = formToCheck(word, known);
    if (form === null || provider.accepts(form)) return;
    const suggestions = [...(MISSPELLINGS.get(form.toLowerCase()) ?? [])];
    findings.push({ type: "spelling", word, start, end, suggestions });
  });
  return findings;
}

/** The first of the closest names within `allowed` edits of `word`, sharing its first letter. */
function closestName(word: string, names: readonly string[], allowed: number): string | null {
  const lower = word.toLowerCase();
  let best: string | null = null;
  let bestDistance = allowed + 1;
  for (const name of names) {
    const candidate = name.toLowerCase();
    if (Math.abs(candidate.length - lower.length) > allowed || candidate[0] !== lower[0]) continue;
    const distance = levenshtein(lower, candidate);
    if (distance < bestDistance) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

/** Puts the story name a flagged capitalised word likely misspells first among its suggestions. */
function withNameHint(finding: CheckError, names: readonly string[]): CheckError {
  const word = finding.word ?? "";
  const ending = NAME_ENDING.exec(word)?.[0] ?? "";
  const rest = word.slice(0, word.length - ending.length);
  if (rest.length < SHORTEST_NAME_MISS || !/^\p{Lu}/u.test(rest)) return finding;
  const name = closestName(rest, names, rest.length >= LONG_NAME ? 2 : 1);
  if (name === null) return finding;
  const suggestion = name + ending;
  return {
    ...finding,
    suggestions: [suggestion, ...finding.suggestions.filter((entry) => entry !== suggestion)],
    explanation: `Possible misspelling of "${name}" from your Story Bible`,
  };
}

/** The findings with the story-name hint applied, names taken in their given order. */
export function withNameHints(findings: readonly CheckError[], names: readonly string[]): CheckError[] {
  return findings.map((finding) => withNameHint(finding, names));
}
