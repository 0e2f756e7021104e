// SPDX-License-Identifier: MIT
// The spelling worker's engine: the current locale and its provider, checks and suggestions.
import { filterFindings } from "./grammarFilter";
import { grammarFindings } from "./grammarRules";
import type { LanguageProvider } from "./languageProvider";
import { ProviderRegistry } from "./providerRegistry";
import { spellingFindings, withNameHints } from "./spelling";
import type { CheckError, CheckOptions } from "@/records/findings";

/** The locale of a check that names none. */
export const DEFAULT_LOCALE = "en-US";

function lowerCaseSet(...lists: (readonly string[] | undefined)[]): Set<string> {
  return new Set(lists.flatMap((list) => list ?? []).map((word) => word.toLowerCase()));
}

export class SpellCheckEngine {
  readonly #registry: ProviderRegistry;
  #locale = DEFAULT_LOCALE;
  #provider: LanguageProvider | null = null;
  #supported = true;

  constructor(registry: ProviderRegistry = new ProviderRegistry()) {
    this.#registry = registry;
  }

  /** Switches to `locale`, loading its provider on first use; an unsupported locale keeps none. */
  async setLocale(locale: string): Promise<void> {
    if (!this.#registry.has(locale)) {
      this.#provider = null;
      this.#locale = locale;
      this.#supported = false;
      return;
    }
    this.#supported = true;
    this.#provider = await this.#registry.get(locale);
    this.#locale = locale;
  }

  /** The spelling findings of `text` in text order, then the grammar findings that pass the options' filter;
   *  none at all in an unsupported locale. */
  async check(
    text: string,
    locale: string = DEFAULT_LOCALE,
    options: CheckOptions = {},
  ): Promise<CheckError[]> {
    if (locale !== this.#locale) await this.setLocale(locale);
    const provider = await this.#currentProvider();
    if (provider === null) return [];
    const known = lowerCaseSet(options.extraWords, options.names);
    const findings = spellingFindings(text, known, provider);
    const grammar = filterFindings(grammarFindings(text), text, options);
    const names = options.names ?? [];
    return [...(names.length > 0 ? withNameHints(findings, names) : findings), ...grammar];
  }

  /** Ranked corrections for `word`, switching first when `locale` is given; none in an unsupported locale. */
  async getSuggestions(word: string, locale?: string): Promise<string[]> {
    if (locale !== undefined && locale !== this.#locale) await this.setLocale(locale);
    const provider = await this.#currentProvider();
    return provider === null ? [] : provider.suggestions(word);
  }

  async #currentProvider(): Promise<LanguageProvider | null> {
    if (this.#provider === null && this.#supported) await this.setLocale(this.#locale);
    return this.#provider;
  }
}
