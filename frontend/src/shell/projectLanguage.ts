// SPDX-License-Identifier: MIT
// When a project opens, its stored interface language wins over the current one.

import type { i18n as I18n } from "i18next";

import { CommandApi } from "@/api/commandApi";
import type { Project } from "@/api/records";
import { saveLocalLanguage } from "@/i18n";
import { isLanguageCode } from "@/i18n/languages";
import { useTranslationStore } from "@/stores/translationStore";

/** Applies the project's "app_language" preference, then loads its translation progress. */
export async function applyProjectLanguage(project: Project, i18n: I18n): Promise<void> {
  try {
    const stored = await CommandApi.getPreference(project.id, project.path, "app_language");
    if (stored && stored !== i18n.language) {
      // A code outside the list shows English, also a regional one whose base is listed ("zh-TW").
      await i18n.changeLanguage(isLanguageCode(stored) ? stored : "en");
      saveLocalLanguage(stored);
    }
    await useTranslationStore.getState().loadTranslationProgress(project.id, project.path);
  } catch (error) {
    console.error("Failed to load language preferences:", error);
  }
}
