// SPDX-License-Identifier: MIT
// When a project opens, its stored interface language wins over the current one.

import { CommandApi } from "@/api/commandApi";
import type { Project } from "@/api/records";
import i18n, { saveLocalLanguage, switchLanguage } from "@/i18n";
import { isLanguageCode } from "@/i18n/languages";
import { useTranslationStore } from "@/stores/translationStore";

/** Applies the project's "app_language" preference, then loads its translation progress. */
export async function applyProjectLanguage(project: Project): Promise<void> {
  try {
    const stored = await CommandApi.getPreference(project.id, project.path, "app_language");
    if (stored && stored !== i18n.language) {
      // A code outside the list shows English, also a regional one whose base is listed ("zh-TW").
      await switchLanguage(isLanguageCode(stored) ? stored : "en");
      saveLocalLanguage(stored);
    }
    await useTranslationStore.getState().loadTranslationProgress(project.id, project.path);
  } catch (error) {
    console.error("Failed to load language preferences:", error);
  }
}
