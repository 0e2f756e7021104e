// SPDX-License-Identifier: MIT
// The project's saved translations and, per language, which chapters and scenes have one: kept in the
// project's preferences ("translation_progress", `translation_<lang>_<id>`, `translation_meta_<lang>_<id>`)
// for the translation tool and the top bar's book-language switcher.

import { create, type StoreApi, type UseBoundStore } from "zustand";

import { CommandApi } from "@/api/commandApi";
import type { PreferenceAccess } from "@/records/preferences";
import { countWords } from "@/text/wordCount";

export const PROGRESS_KEY = "translation_progress";
export const translationKey = (lang: string, id: string) => `translation_${lang}_${id}`;
export const translationMetaKey = (lang: string, id: string) => `translation_meta_${lang}_${id}`;

/** The facts kept beside one saved translation. */
export interface TranslationMeta {
  chapterId: string;
  langCode: string;
  translatedAt: string;
  wordCount: number;
}

export interface TranslationState {
  activeBookLanguage: string;
  /** Language code → chapter-or-scene id → translated text. */
  translationCache: Record<string, Record<string, string>>;
  /** Language code → ids of chapters and scenes with a saved translation. */
  translationProgress: Record<string, string[]>;
  isLoading: boolean;
  setActiveBookLanguage: (code: string) => void;
  loadTranslationProgress: (projectId: string, projectPath: string) => Promise<void>;
  getTranslation: (
    projectId: string,
    projectPath: string,
    id: string,
    lang: string,
  ) => Promise<string | null>;
  saveTranslation: (
    projectId: string,
    projectPath: string,
    id: string,
    lang: string,
    text: string,
    wordCount?: number,
  ) => Promise<void>;
  hasTranslation: (id: string, lang: string) => boolean;
  getTranslatedChapterIds: (lang: string) => string[];
  clearCache: () => void;
}

function parseProgress(text: string): Record<string, string[]> {
  const value = JSON.parse(text) as unknown;
  if (typeof value !== "object" || value === null || Array.isArray(value)) return {};
  const progress: Record<string, string[]> = {};
  for (const [lang, ids] of Object.entries(value as Record<string, unknown>)) {
    if (Array.isArray(ids)) progress[lang] = ids.filter((id): id is string => typeof id === "string");
  }
  return progress;
}

export function createTranslationStore(
  preferences: PreferenceAccess,
): UseBoundStore<StoreApi<TranslationState>> {
  const cache = (lang: string, id: string, text: string) => (state: TranslationState) => ({
    translationCache: {
      ...state.translationCache,
      [lang]: { ...state.translationCache[lang], [id]: text },
    },
  });

  return create<TranslationState>((set, get) => ({
    activeBookLanguage: "en",
    translationCache: {},
    translationProgress: {},
    isLoading: false,

    setActiveBookLanguage: (code) => set({ activeBookLanguage: code }),

    // Each load starts empty, so a project without stored progress shows none of the previous one's.
    loadTranslationProgress: async (projectId, projectPath) => {
      set({ isLoading: true, translationProgress: {}, translationCache: {} });
      try {
        const stored = await preferences.get(projectId, projectPath, PROGRESS_KEY);
        if (stored) set({ translationProgress: parseProgress(stored) });
      } catch (failure) {
        console.error("Failed to load translation progress:", failure);
      } finally {
        set({ isLoading: false });
      }
    },

    getTranslation: async (projectId, projectPath, id, lang) => {
      const cached = get().translationCache[lang]?.[id];
      if (cached !== undefined) return cached;
      try {
        const text = await preferences.get(projectId, projectPath, translationKey(lang, id));
        if (text) set(cache(lang, id, text));
        return text;
      } catch (failure) {
        console.error("Failed to load translation:", failure);
        return null;
      }
    },

    saveTranslation: async (projectId, projectPath, id, lang, text, wordCount) => {
      try {
        await preferences.set(projectId, projectPath, translationKey(lang, id), text);
        set(cache(lang, id, text));
        const listed = get().translationProgress[lang] ?? [];
        if (!listed.includes(id)) {
          const translationProgress = { ...get().translationProgress, [lang]: [...listed, id] };
          set({ translationProgress });
          await preferences.set(projectId, projectPath, PROGRESS_KEY, JSON.stringify(translationProgress));
        }
        const meta: TranslationMeta = {
          chapterId: id,
          langCode: lang,
          translatedAt: new Date().toISOString(),
          wordCount: wordCount ?? countWords(text),
        };
        await preferences.set(projectId, projectPath, translationMetaKey(lang, id), JSON.stringify(meta));
      } catch (failure) {
        console.error("Failed to save translation:", failure);
        throw failure;
      }
    },

    hasTranslation: (id, lang) => get().translationProgress[lang]?.includes(id) ?? false,
    getTranslatedChapterIds: (lang) => [...(get().translationProgress[lang] ?? [])],
    clearCache: () => set({ translationCache: {}, translationProgress: {} }),
  }));
}

export const useTranslationStore = createTranslationStore({
  get: (projectId, projectPath, key) => CommandApi.getPreference(projectId, projectPath, key),
  set: (projectId, projectPath, key, value) => CommandApi.setPreference(projectId, projectPath, key, value),
});
