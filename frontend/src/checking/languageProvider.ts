// SPDX-License-Identifier: MIT
// One locale's checker: loaded once on first use, then asked whether words are correct and for suggestions.
import { rankSuggestions, RANKED_SUGGESTIONS } from "./ranking";
import { CONTRACTIONS, MISSPELLINGS, MODERN_WORDS } from "./tables";

/** The operations used of a Hunspell-compatible checker. */
export interface Checker {
  correct(word: string): boolean;
  suggest(word: string): string[];
  add(word: string): unknown;
}

/** Builds a checker from an affix text and a word list. */
export type CheckerFactory = (aff: string, dic: string) => Checker;

/** A Hunspell dictionary: the affix file's text and the word list's text. */
export interface DictionaryText {
  aff: string;
  dic: string;
}

/** Where a provider gets its dictionary and its checker library, and the scripts its words are written in
 *  (Unicode script names, such as "Latin"). */
export interface ProviderSources {
  dictionary: () => Promise<DictionaryText>;
  checker: () => Promise<CheckerFactory>;
  scripts: readonly string[];
}

/** Cached suggestion lists beyond which the cache starts again empty. */
export const SUGGESTION_CACHE_LIMIT = 500;
/** Remembered verdicts beyond which they are forgotten; a whole novel has some 20,000 distinct forms. */
export const VERDICT_CACHE_LIMIT = 20_000;
/** Checker suggestions that are re-ranked; later ones are dropped. */
const RANKED_CANDIDATES = 12;
const IDLE_TIMEOUT_MS = 2000;

/** Lets the event loop take one turn: an idle callback where there is one, else a zero-delay timer. */
function idleTurn(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof requestIdleCallback === "function") {
      requestIdleCallback(() => resolve(), { timeout: IDLE_TIMEOUT_MS });
    } else {
      setTimeout(resolve, 0);
    }
  });
}

/** Finds a letter of none of `scripts`; letters common to all scripts never count. */
function otherScriptLetter(scripts: readonly string[]): RegExp {
  const covered = [...scripts, "Common", "Inherited"].map((script) => `\\p{sc=${script}}`).join("");
  return new RegExp(`[^${covered}\\P{L}]`, "u");
}

function addFixedWords(checker: Checker): void {
  for (const word of CONTRACTIONS) {
    checker.add(word);
    checker.add(word.replaceAll("'", "\u2019"));
  }
  for (const word of MODERN_WORDS) checker.add(word);
}

/** One locale's checker. Without a checker (a failed load) every word is correct. */
export class LanguageProvider {
  readonly #sources: ProviderSources;
  readonly #otherScript: RegExp;
  #checker: Checker | null = null;
  #pending: Promise<void> | null = null;
  readonly #suggestions = new Map<string, string[]>();
  // Prose repeats its words and the editor checks a chapter again after every pause in typing.
  readonly #verdicts = new Map<string, boolean>();

  constructor(sources: ProviderSources) {
    this.#sources = sources;
    this.#otherScript = otherScriptLetter(sources.scripts);
  }

  /** Loads the checker once; concurrent callers wait for the same load, which never rejects. */
  initialize(): Promise<void> {
    this.#pending ??= this.#load();
    return this.#pending;
  }

  /** Whether `form` is written in the dictionary's scripts; a word of another script is never judged. */
  #covers(form: string): boolean {
    return !this.#otherScript.test(form);
  }

  /** Whether the checker takes `form` as written or in lower case; a word it does not cover passes. */
  accepts(form: string): boolean {
    const checker = this.#checker;
    if (checker === null) return true;
    let verdict = this.#verdicts.get(form);
    if (verdict === undefined) {
      verdict = !this.#covers(form) || checker.correct(form) || checker.correct(form.toLowerCase());
      if (this.#verdicts.size >= VERDICT_CACHE_LIMIT) this.#verdicts.clear();
      this.#verdicts.set(form, verdict);
    }
    return verdict;
  }

  /** Up to eight corrections for `word`: the common-misspelling table's first, then ranked checker ones;
   *  none for a word of another script. */
  suggestions(word: string): string[] {
    if (!this.#covers(word)) return [];
    const cached = this.#suggestions.get(word);
    if (cached) return cached;
    const answer = this.#computeSuggestions(word);
    if (this.#suggestions.size > SUGGESTION_CACHE_LIMIT) this.#suggestions.clear();
    this.#suggestions.set(word, answer);
    return answer;
  }

  async #load(): Promise<void> {
    try {
      const [dictionary, build] = await Promise.all([this.#sources.dictionary(), this.#sources.checker()]);
      await idleTurn();
      const checker = build(dictionary.aff, dictionary.dic);
      addFixedWords(checker);
      this.#checker = checker;
    } catch (error) {
      console.error("Failed to load Hunspell dictionary:", error);
    }
  }

  #computeSuggestions(word: string): string[] {
    const ranked = rankSuggestions(word, this.#checkerSuggestions(word).slice(0, RANKED_CANDIDATES));
    const corrections = MISSPELLINGS.get(word.toLowerCase());
    if (!corrections) return ranked;
    const taken = new Set(corrections.map((correction) => correction.toLowerCase()));
    const rest = ranked.filter((candidate) => !taken.has(candidate.toLowerCase()));
    return [...corrections, ...rest].slice(0, RANKED_SUGGESTIONS);
  }

  #checkerSuggestions(word: string): string[] {
    if (this.#checker === null) return [];
    const direct = this.#checker.suggest(word);
    const lower = word.toLowerCase();
    if (direct.length > 0 || lower === word) return direct;
    return this.#checker.suggest(lower);
  }
}
