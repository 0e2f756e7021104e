// SPDX-License-Identifier: MIT
// Which book language is shown and how many chapters each language has translated.

import { create } from "zustand";

import { CommandApi } from "@/api/commandApi";

interface TranslationState {
  activeBookLanguage: string;
  /** Language code → ids of chapters and scenes with a saved translation. */
  translationProgress: Record<string, string[]>;
  setActiveBookLanguage: (code: string) => void;
  loadTranslationProgress: (projectId: string, projectPath: string) => Promise<void>;
}

export const useTranslationStore = create<TranslationState>((set) => ({
  activeBookLanguage: "en",
  translationProgress: {},
  setActiveBookLanguage: (code) => set({ activeBookLanguage: code }),
  loadTranslationProgress: async (projectId, projectPath) => {
    try {
      const stored = await CommandApi.getPreference(projectId, projectPath, "translation_progress");
      if (stored) {
        set({ translationProgress: JSON.parse(stored) as Record<string, string[]> });
      }
    } catch (error) {
      console.error("Failed to load translation progress:", error);
    }
  },
}));
