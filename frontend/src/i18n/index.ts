// SPDX-License-Identifier: MIT
// Interface texts by key ("namespace.key") in the current language, English as the fallback. English is
// bundled; every other pack loads when its language is first chosen.

import i18n from "i18next";
import { initReactI18next } from "react-i18next";

import { isLanguageCode, languageCodes } from "./languages";
import { en } from "./packs/en";

/** A pack's texts: namespaces of keys, any depth. */
type Pack = Record<string, unknown>;

/** The packs other than English, each a chunk of its own loaded on first use. */
const packLoaders: Readonly<Record<string, () => Promise<Pack>>> = {
  fr: async () => (await import("./packs/fr")).fr,
  es: async () => (await import("./packs/es")).es,
  de: async () => (await import("./packs/de")).de,
  it: async () => (await import("./packs/it")).it,
  pt: async () => (await import("./packs/pt")).pt,
  nl: async () => (await import("./packs/nl")).nl,
  sv: async () => (await import("./packs/sv")).sv,
  pl: async () => (await import("./packs/pl")).pl,
  ru: async () => (await import("./packs/ru")).ru,
  tr: async () => (await import("./packs/tr")).tr,
  ja: async () => (await import("./packs/ja")).ja,
  zh: async () => (await import("./packs/zh")).zh,
  ko: async () => (await import("./packs/ko")).ko,
  ar: async () => (await import("./packs/ar")).ar,
};

export const LANGUAGE_STORAGE_KEY = "vorlith_app_language";

/** The stored local choice when it is one of the fifteen codes, else English. */
export function initialLanguage(): string {
  try {
    const stored = window.localStorage.getItem(LANGUAGE_STORAGE_KEY);
    return isLanguageCode(stored) ? stored : "en";
  } catch {
    return "en";
  }
}

/** Keeps the code as the local choice for the next start; a storage failure is ignored. */
export function saveLocalLanguage(code: string): void {
  try {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, code);
  } catch {
    // The choice still holds for this run.
  }
}

void i18n.use(initReactI18next).init({
  resources: { en: { translation: en } },
  lng: "en",
  fallbackLng: "en",
  supportedLngs: [...languageCodes],
  interpolation: { escapeValue: false },
  returnNull: false,
  initAsync: false,
});

let latestRequest = "";

/**
 * Shows the interface in `code` once its pack is loaded; a code outside the list shows English. When the pack
 * fails to load, the current language stays and the error is thrown; of switches that overlap, the last wins.
 */
export async function switchLanguage(code: string): Promise<void> {
  latestRequest = code;
  const load = packLoaders[code];
  if (load && !i18n.hasResourceBundle(code, "translation")) {
    i18n.addResourceBundle(code, "translation", await load());
  }
  if (latestRequest === code) await i18n.changeLanguage(code);
}

/** Switches to the stored local choice before the first render; when its pack fails to load, English stays. */
export async function startInStoredLanguage(): Promise<void> {
  try {
    await switchLanguage(initialLanguage());
  } catch (error) {
    console.error("Failed to load the interface language:", error);
  }
}

export default i18n;
