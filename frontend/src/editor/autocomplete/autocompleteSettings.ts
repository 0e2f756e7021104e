// SPDX-License-Identifier: MIT
// How AI autocompletion helps while writing: the mode, the context it may send and a voice sample. Kept in
// local storage for every project alike.

import { create } from "zustand";
import { persist } from "zustand/middleware";

export const AUTOCOMPLETE_SETTINGS_KEY = "autocomplete-settings";

export type AutocompleteMode = "off" | "minimal" | "full" | "agent";

export const AUTOCOMPLETE_MODES: readonly AutocompleteMode[] = ["off", "minimal", "full", "agent"];

export interface AutocompleteSettings {
  mode: AutocompleteMode;
  useStoryBible: boolean;
  useAuthorBlueprint: boolean;
  /** A writing sample whose voice the continuations should match. */
  customVoicePrompt: string;
}

interface AutocompleteSettingsState extends AutocompleteSettings {
  setMode: (mode: AutocompleteMode) => void;
  setUseStoryBible: (use: boolean) => void;
  setUseAuthorBlueprint: (use: boolean) => void;
  setCustomVoicePrompt: (sample: string) => void;
}

export const DEFAULT_AUTOCOMPLETE_SETTINGS: AutocompleteSettings = {
  mode: "off",
  useStoryBible: true,
  useAuthorBlueprint: true,
  customVoicePrompt: "",
};

export const useAutocompleteSettings = create<AutocompleteSettingsState>()(
  persist(
    (set) => ({
      ...DEFAULT_AUTOCOMPLETE_SETTINGS,
      setMode: (mode) => set({ mode }),
      setUseStoryBible: (useStoryBible) => set({ useStoryBible }),
      setUseAuthorBlueprint: (useAuthorBlueprint) => set({ useAuthorBlueprint }),
      setCustomVoicePrompt: (customVoicePrompt) => set({ customVoicePrompt }),
    }),
    {
      name: AUTOCOMPLETE_SETTINGS_KEY,
      version: 0,
      partialize: ({ mode, useStoryBible, useAuthorBlueprint, customVoicePrompt }): AutocompleteSettings => ({
        mode,
        useStoryBible,
        useAuthorBlueprint,
        customVoicePrompt,
      }),
      // A stored value of the wrong kind falls back to its default.
      merge: (stored, current) => ({ ...current, ...validSettings(stored) }),
    },
  ),
);

function validSettings(stored: unknown): Partial<AutocompleteSettings> {
  if (typeof stored !== "object" || stored === null) return {};
  const record = stored as Record<string, unknown>;
  const valid: Partial<AutocompleteSettings> = {};
  if (AUTOCOMPLETE_MODES.includes(record.mode as AutocompleteMode))
    valid.mode = record.mode as AutocompleteMode;
  if (typeof record.useStoryBible === "boolean") valid.useStoryBible = record.useStoryBible;
  if (typeof record.useAuthorBlueprint === "boolean") valid.useAuthorBlueprint = record.useAuthorBlueprint;
  if (typeof record.customVoicePrompt === "string") valid.customVoicePrompt = record.customVoicePrompt;
  return valid;
}
