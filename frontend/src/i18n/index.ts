// SPDX-License-Identifier: MIT
// Interface texts by key ("namespace.key") in the current language, English as the fallback.

import i18n from "i18next";
import { initReactI18next } from "react-i18next";

import { isLanguageCode, languageCodes } from "./languages";
import { ar } from "./packs/ar";
import { de } from "./packs/de";
import { en } from "./packs/en";
import { es } from "./packs/es";
import { fr } from "./packs/fr";
import { it } from "./packs/it";
import { ja } from "./packs/ja";
import { ko } from "./packs/ko";
import { nl } from "./packs/nl";
import { pl } from "./packs/pl";
import { pt } from "./packs/pt";
import { ru } from "./packs/ru";
import { sv } from "./packs/sv";
import { tr } from "./packs/tr";
import { zh } from "./packs/zh";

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
  resources: {
    en: { translation: en },
    fr: { translation: fr },
    es: { translation: es },
    de: { translation: de },
    it: { translation: it },
    pt: { translation: pt },
    nl: { translation: nl },
    sv: { translation: sv },
    pl: { translation: pl },
    ru: { translation: ru },
    tr: { translation: tr },
    ja: { translation: ja },
    zh: { translation: zh },
    ko: { translation: ko },
    ar: { translation: ar },
  },
  lng: initialLanguage(),
  fallbackLng: "en",
  supportedLngs: [...languageCodes],
  interpolation: { escapeValue: false },
  returnNull: false,
  initAsync: false,
});

export default i18n;
