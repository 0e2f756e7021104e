// SPDX-License-Identifier: MIT
// Words the manuscript writes in more than one form: the spelling pairs, hyphenated, closed and open
// compounds, capitalisation away from sentence starts, and capitalised words close to a story name.

import { SPELLING_PAIRS } from "./wordLists";

export type ConsistencyKind = "spelling-variant" | "hyphenation" | "capitalisation" | "name-variant";

/** One form of a finding: how often it is written and the documents it occurs in, in order of first use. */
export interface FormUse {
  form: string;
  count: number;
  /** Indices into the checked texts. */
  documents: number[];
}

export interface ConsistencyIssue {
  kind: ConsistencyKind;
  preferred: string;
  variants: FormUse[];
}

/** A letter, then letters and apostrophes; single hyphens join further such runs. */
const WORD = /\p{L}[\p{L}'’]*(?:-\p{L}[\p{L}'’]*)*/gu;
/** What the three characters before a word end with when it starts a sentence. */
const SENTENCE_BREAK = /(?:[.!?“"]|\r|\n)\s*$/u;
const MIN_NAME_LENGTH = 4;
const LONG_NAME_LENGTH = 7;
const MAX_LENGTH_DIFFERENCE = 2;

/** Counts of forms with the documents each occurs in. */
class FormCounts {
  readonly #uses = new Map<string, FormUse>();

  add(form: string, document: number): void {
    const use = this.#uses.get(form);
    if (!use) {
      this.#uses.set(form, { form, count: 1, documents: [document] });
      return;
    }
    use.count += 1;
    if (use.documents.at(-1) !== document) use.documents.push(document);
  }

  /** The use of `form`, or none of it. */
  useOf(form: string): FormUse {
    return this.#uses.get(form) ?? { form, count: 0, documents: [] };
  }

  uses(): IterableIterator<FormUse> {
    return this.#uses.values();
  }
}

/** The counts the findings are read from. */
interface WordCounts {
  /** Every word in lower case. */
  lower: FormCounts;
  /** Exact forms away from sentence starts, under their lower-case form. */
  exact: Map<string, FormCounts>;
  /** Exact forms of words starting with a capital letter. */
  capitalised: FormCounts;
  /** Lower-case word pairs separated by exactly one space. */
  pairs: FormCounts;
}

function startsSentence(text: string, at: number): boolean {
  return at === 0 || SENTENCE_BREAK.test(text.slice(Math.max(0, at - 3), at));
}

function isUpper(character: string): boolean {
  return character !== character.toLowerCase() && character === character.toUpperCase();
}

function isLower(character: string): boolean {
  return character !== character.toUpperCase() && character === character.toLowerCase();
}

function countWords(texts: readonly string[]): WordCounts {
  const counts: WordCounts = {
    lower: new FormCounts(),
    exact: new Map(),
    capitalised: new FormCounts(),
    pairs: new FormCounts(),
  };
  texts.forEach((text, document) => {
    let previous: { lower: string; end: number } | null = null;
    for (const match of text.matchAll(WORD)) {
      const form = match[0].replaceAll("’", "'");
      const lower = form.toLowerCase();
      counts.lower.add(lower, document);
      if (!startsSentence(text, match.index)) {
        let exact = counts.exact.get(lower);
        if (!exact) counts.exact.set(lower, (exact = new FormCounts()));
        exact.add(form, document);
      }
      if (isUpper(form.charAt(0))) counts.capitalised.add(form, document);
      if (previous && text.slice(previous.end, match.index) === " ") {
        counts.pairs.add(`${previous.lower} ${lower}`, document);
      }
      previous = { lower, end: match.index + match[0].length };
    }
  });
  return counts;
}

function byFallingCount(uses: FormUse[]): FormUse[] {
  return uses.sort((a, b) => b.count - a.count);
}

function issue(kind: ConsistencyKind, uses: FormUse[]): ConsistencyIssue {
  const variants = byFallingCount(uses);
  return { kind, preferred: variants[0]?.form ?? "", variants };
}

/** A single word from the lower-case counts, a two-word form from the pairs. */
function useOfForm(counts: WordCounts, form: string): FormUse {
  return form.includes(" ") ? counts.pairs.useOf(form) : counts.lower.useOf(form);
}

function spellingVariants(counts: WordCounts): ConsistencyIssue[] {
  return SPELLING_PAIRS.flatMap((pair) => {
    const present = pair.map((form) => useOfForm(counts, form)).filter((use) => use.count > 0);
    return present.length === 2 ? [issue("spelling-variant", present)] : [];
  });
}

function hyphenation(counts: WordCounts): ConsistencyIssue[] {
  const issues: ConsistencyIssue[] = [];
  for (const hyphenated of counts.lower.uses()) {
    const parts = hyphenated.form.split("-");
    if (parts.length !== 2) continue;
    const present = [hyphenated, counts.lower.useOf(parts.join("")), counts.pairs.useOf(parts.join(" "))];
    const used = present.filter((use) => use.count > 0);
    if (used.length >= 2) issues.push(issue("hyphenation", used));
  }
  return issues;
}

function capitalisation(counts: WordCounts): ConsistencyIssue[] {
  const issues: ConsistencyIssue[] = [];
  for (const exact of counts.exact.values()) {
    const uses = [...exact.uses()];
    if (uses.length < 2) continue;
    const capitalised = uses.filter(
      (use) => isUpper(use.form.charAt(0)) && use.form !== use.form.toUpperCase(),
    );
    const lowerInitial = uses.filter((use) => isLower(use.form.charAt(0)));
    if (capitalised.length === 0 || lowerInitial.length === 0) continue;
    const forms = byFallingCount([...capitalised, ...lowerInitial]);
    if (forms.length >= 2 && (forms[1]?.count ?? 0) >= 2) issues.push(issue("capitalisation", forms));
  }
  return issues;
}

/** Insertions, deletions and substitutions turning `a` into `b`. */
export function editDistance(a: string, b: string): number {
  let row = Array.from({ length: b.length + 1 }, (_, at) => at);
  for (let i = 1; i <= a.length; i += 1) {
    const next = [i];
    for (let j = 1; j <= b.length; j += 1) {
      const substitution = (row[j - 1] ?? 0) + (a[i - 1] === b[j - 1] ? 0 : 1);
      next.push(Math.min((row[j] ?? 0) + 1, (next[j - 1] ?? 0) + 1, substitution));
    }
    row = next;
  }
  return row[b.length] ?? 0;
}

/** `word` without a possessive ending. */
function withoutPossessive(word: string): string {
  return word.replace(/'s?$/u, "");
}

function isNameVariant(word: string, name: string, names: ReadonlySet<string>): boolean {
  const lowerWord = word.toLowerCase();
  const lowerName = name.toLowerCase();
  if (word === name || names.has(lowerWord) || names.has(withoutPossessive(lowerWord))) return false;
  if (lowerWord.charAt(0) !== lowerName.charAt(0)) return false;
  if (Math.abs(word.length - name.length) > MAX_LENGTH_DIFFERENCE) return false;
  const allowed = name.length >= LONG_NAME_LENGTH ? 2 : 1;
  return editDistance(lowerWord, lowerName) <= allowed;
}

function nameVariants(counts: WordCounts, names: readonly string[]): ConsistencyIssue[] {
  const lowerNames = new Set(names.map((name) => name.toLowerCase()));
  return names.flatMap((name) => {
    if (name.length < MIN_NAME_LENGTH) return [];
    const candidates = [...counts.capitalised.uses()].filter((use) =>
      isNameVariant(use.form, name, lowerNames),
    );
    if (candidates.length === 0) return [];
    const variants = [counts.capitalised.useOf(name), ...byFallingCount(candidates)];
    return [{ kind: "name-variant" as const, preferred: name, variants }];
  });
}

/** The consistency findings of `texts` with the story's `names`, spelling variants first. */
export function findConsistencyIssues(
  texts: readonly string[],
  names: readonly string[],
): ConsistencyIssue[] {
  const counts = countWords(texts);
  return [
    ...spellingVariants(counts),
    ...hyphenation(counts),
    ...capitalisation(counts),
    ...(names.length > 0 ? nameVariants(counts, names) : []),
  ];
}
