// SPDX-License-Identifier: MIT
// Maps a locale to its provider and keeps each provider, once loaded, for the life of the worker.
import { LOCALES } from "./dictionaries";
import { LanguageProvider, type ProviderSources } from "./languageProvider";

export class ProviderRegistry {
  readonly #sources: Readonly<Record<string, ProviderSources>>;
  readonly #providers = new Map<string, LanguageProvider>();

  constructor(sources: Readonly<Record<string, ProviderSources>> = LOCALES) {
    this.#sources = sources;
  }

  /** Whether `locale` has a provider. */
  has(locale: string): boolean {
    return Object.hasOwn(this.#sources, locale);
  }

  /** The initialised provider of a supported locale, created and loaded on first use. */
  async get(locale: string): Promise<LanguageProvider> {
    let provider = this.#providers.get(locale);
    if (!provider) {
      const sources = this.#sources[locale];
      if (!sources) throw new Error(`No spelling dictionary for locale "${locale}"`);
      provider = new LanguageProvider(sources);
      this.#providers.set(locale, provider);
    }
    await provider.initialize();
    return provider;
  }
}
