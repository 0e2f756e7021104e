// SPDX-License-Identifier: MIT
// The supported locales, their Hunspell dictionaries and the checker library, each loaded on first use.
import type { Checker, CheckerFactory, DictionaryText, ProviderSources } from "./languageProvider";

/** A supported locale: its display name and where its checker comes from. */
export interface LocaleEntry extends ProviderSources {
  name: string;
}

type TextModule = Promise<{ default: string }>;

async function dictionary(aff: TextModule, dic: TextModule): Promise<DictionaryText> {
  const [affix, words] = await Promise.all([aff, dic]);
  return { aff: affix.default, dic: words.default };
}

/** The Hunspell-compatible checker library, built from one affix text and one word list. */
export async function loadNspell(): Promise<CheckerFactory> {
  const { default: nspell } = await import("nspell");
  return (aff, dic): Checker => nspell(aff, dic);
}

/** The English dictionaries judge words of Latin letters only. */
const LATIN = ["Latin"] as const;

/** Every locale the spelling worker checks; any other locale answers no findings. */
export const LOCALES: Readonly<Record<string, LocaleEntry>> = {
  "en-US": {
    name: "English (US)",
    dictionary: () =>
      dictionary(import("dictionary-en/index.aff?raw"), import("dictionary-en/index.dic?raw")),
    checker: loadNspell,
    scripts: LATIN,
  },
  "en-GB": {
    name: "English (UK)",
    dictionary: () =>
      dictionary(import("dictionary-en-gb/index.aff?raw"), import("dictionary-en-gb/index.dic?raw")),
    checker: loadNspell,
    scripts: LATIN,
  },
  "en-CA": {
    name: "English (Canada)",
    dictionary: () =>
      dictionary(import("dictionary-en-ca/index.aff?raw"), import("dictionary-en-ca/index.dic?raw")),
    checker: loadNspell,
    scripts: LATIN,
  },
  "en-AU": {
    name: "English (Australia)",
    dictionary: () =>
      dictionary(import("dictionary-en-au/index.aff?raw"), import("dictionary-en-au/index.dic?raw")),
    checker: loadNspell,
    scripts: LATIN,
  },
};
