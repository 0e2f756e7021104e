// SPDX-License-Identifier: MIT
// The open project's editor, spelling and grammar preferences. Each field is stored as text under its own
// name; a stored value is applied only when it is one of the accepted forms.

import { create } from "zustand";

import { CommandApi } from "@/api/commandApi";

import { readAutoSaveSwitch, writeAutoSaveSwitch } from "./workspaceStorage";

export type GrammarConfidence = "low" | "medium" | "high";

export interface Preferences {
  locale: string;
  autocorrectEnabled: boolean;
  autocapitalizeEnabled: boolean;
  spellCheckEnabled: boolean;
  grammarCheckEnabled: boolean;
  autoSaveEnabled: boolean;
  typewriterScrollEnabled: boolean;
  editorFontSize: number;
  editorMeasureWidth: string;
  dailyGoalWords: number;
  grammarInDialogue: boolean;
  advancedGrammarEnabled: boolean;
  spellCheckItalics: boolean;
  grammarMinConfidence: GrammarConfidence;
  ignoredGrammarRules: string[];
  editorLineHeight: number;
  editorParagraphSpacing: number;
  manuscriptIndent: boolean;
}

export type PreferenceKey = keyof Preferences;

/** The stored text of a field back to its value, or undefined when the text is not accepted. */
type Reader<T> = (text: string) => T | undefined;

const flag: Reader<boolean> = (text) => (text === "true" ? true : text === "false" ? false : undefined);

const nonEmptyText: Reader<string> = (text) => (text !== "" ? text : undefined);

function integerIn(min: number, max: number): Reader<number> {
  return (text) => {
    if (!/^[+-]?\d+$/.test(text)) return undefined;
    const value = Number(text);
    return value >= min && value <= max ? value : undefined;
  };
}

function numberIn(min: number, max: number): Reader<number> {
  return (text) => {
    if (!/^[+-]?(\d+(\.\d*)?|\.\d+)$/.test(text)) return undefined;
    const value = Number(text);
    return value >= min && value <= max ? value : undefined;
  };
}

const confidence: Reader<GrammarConfidence> = (text) =>
  text === "low" || text === "medium" || text === "high" ? text : undefined;

const textList: Reader<string[]> = (text) => {
  try {
    const value: unknown = JSON.parse(text);
    return Array.isArray(value)
      ? value.filter((item): item is string => typeof item === "string")
      : undefined;
  } catch {
    return undefined;
  }
};

/** How each stored text is read on load. */
export const preferenceReaders: { [K in PreferenceKey]: Reader<Preferences[K]> } = {
  locale: nonEmptyText,
  autocorrectEnabled: flag,
  autocapitalizeEnabled: flag,
  spellCheckEnabled: flag,
  grammarCheckEnabled: flag,
  autoSaveEnabled: flag,
  typewriterScrollEnabled: flag,
  editorFontSize: integerIn(12, 28),
  editorMeasureWidth: nonEmptyText,
  dailyGoalWords: integerIn(1, Number.MAX_SAFE_INTEGER),
  grammarInDialogue: flag,
  advancedGrammarEnabled: flag,
  spellCheckItalics: flag,
  grammarMinConfidence: confidence,
  ignoredGrammarRules: textList,
  editorLineHeight: numberIn(1, 3),
  editorParagraphSpacing: numberIn(0, 48),
  manuscriptIndent: flag,
};

const preferenceKeys = Object.keys(preferenceReaders) as PreferenceKey[];

/** Booleans as "true"/"false", numbers in decimal, the rule list as JSON text. */
export function storedForm(value: Preferences[PreferenceKey]): string {
  return Array.isArray(value) ? JSON.stringify(value) : String(value);
}

export function defaultPreferences(): Preferences {
  return {
    locale: "en-US",
    autocorrectEnabled: true,
    autocapitalizeEnabled: true,
    spellCheckEnabled: true,
    grammarCheckEnabled: true,
    autoSaveEnabled: readAutoSaveSwitch(),
    typewriterScrollEnabled: false,
    editorFontSize: 18,
    editorMeasureWidth: "65ch",
    dailyGoalWords: 1000,
    grammarInDialogue: false,
    advancedGrammarEnabled: true,
    spellCheckItalics: false,
    grammarMinConfidence: "medium",
    ignoredGrammarRules: [],
    editorLineHeight: 1.8,
    editorParagraphSpacing: 12,
    manuscriptIndent: false,
  };
}

/** The fields of `stored` (key → stored text or null) whose text is accepted. */
export function acceptedPreferences(
  stored: Partial<Record<PreferenceKey, string | null>>,
): Partial<Preferences> {
  const accepted: Partial<Record<PreferenceKey, unknown>> = {};
  for (const key of preferenceKeys) {
    const text = stored[key];
    if (text === null || text === undefined) continue;
    const value = preferenceReaders[key](text);
    if (value !== undefined) accepted[key] = value;
  }
  return accepted as Partial<Preferences>;
}

type Setter<K extends PreferenceKey> = (
  projectId: string | null,
  projectPath: string,
  value: Preferences[K],
) => Promise<void>;

export interface PreferencesState extends Preferences {
  isLoading: boolean;
  loadSettings: (projectId: string | null, projectPath: string) => Promise<void>;
  setLocale: Setter<"locale">;
  setAutocorrect: Setter<"autocorrectEnabled">;
  setAutocapitalize: Setter<"autocapitalizeEnabled">;
  setSpellCheck: Setter<"spellCheckEnabled">;
  setGrammarCheck: Setter<"grammarCheckEnabled">;
  /** Changes the field and the local switch at once; writes the preference only with a project path. */
  setAutoSave: (projectId: string | null, projectPath: string | null, value: boolean) => Promise<void>;
  setTypewriterScroll: Setter<"typewriterScrollEnabled">;
  setEditorFontSize: Setter<"editorFontSize">;
  setEditorMeasureWidth: Setter<"editorMeasureWidth">;
  setDailyGoalWords: Setter<"dailyGoalWords">;
  setGrammarInDialogue: Setter<"grammarInDialogue">;
  setAdvancedGrammarEnabled: Setter<"advancedGrammarEnabled">;
  setSpellCheckItalics: Setter<"spellCheckItalics">;
  setGrammarMinConfidence: Setter<"grammarMinConfidence">;
  setIgnoredGrammarRules: Setter<"ignoredGrammarRules">;
  setEditorLineHeight: Setter<"editorLineHeight">;
  setEditorParagraphSpacing: Setter<"editorParagraphSpacing">;
  setManuscriptIndent: Setter<"manuscriptIndent">;
}

type SetFields = (partial: Partial<PreferencesState>) => void;

function write<K extends PreferenceKey>(
  key: K,
  projectId: string | null,
  projectPath: string,
  value: Preferences[K],
): Promise<null> {
  return CommandApi.setPreference(projectId, projectPath, key, storedForm(value));
}

/** Writes first; the field changes only after the write succeeded. A failure is logged when `logAs` says. */
function writeThenChange<K extends PreferenceKey>(set: SetFields, key: K, logAs?: string): Setter<K> {
  return async (projectId, projectPath, value) => {
    try {
      await write(key, projectId, projectPath, value);
    } catch (error) {
      if (logAs) console.error(logAs, error);
      throw error;
    }
    set({ [key]: value } as Partial<PreferencesState>);
  };
}

/** Changes the field first, then writes; a failed write is passed on and the field keeps the new value. */
function changeThenWrite<K extends PreferenceKey>(set: SetFields, key: K): Setter<K> {
  return async (projectId, projectPath, value) => {
    set({ [key]: value } as Partial<PreferencesState>);
    await write(key, projectId, projectPath, value);
  };
}

export const usePreferencesStore = create<PreferencesState>((set) => ({
  ...defaultPreferences(),
  isLoading: false,

  loadSettings: async (projectId, projectPath) => {
    set({ isLoading: true });
    try {
      const texts = await Promise.all(
        preferenceKeys.map((key) => CommandApi.getPreference(projectId, projectPath, key)),
      );
      const accepted = acceptedPreferences(
        Object.fromEntries(preferenceKeys.map((key, i) => [key, texts[i]])),
      );
      if (accepted.autoSaveEnabled !== undefined) writeAutoSaveSwitch(accepted.autoSaveEnabled);
      set(accepted);
    } catch (error) {
      console.error("Failed to load settings:", error);
    } finally {
      set({ isLoading: false });
    }
  },

  setLocale: writeThenChange(set, "locale", "Failed to set locale:"),
  setAutocorrect: writeThenChange(set, "autocorrectEnabled", "Failed to set autocorrect:"),
  setAutocapitalize: writeThenChange(set, "autocapitalizeEnabled", "Failed to set autocapitalize:"),
  setSpellCheck: writeThenChange(set, "spellCheckEnabled", "Failed to set spell check:"),
  setGrammarCheck: writeThenChange(set, "grammarCheckEnabled", "Failed to set grammar check:"),

  setAutoSave: async (projectId, projectPath, value) => {
    set({ autoSaveEnabled: value });
    writeAutoSaveSwitch(value);
    if (!projectPath) return;
    try {
      await write("autoSaveEnabled", projectId, projectPath, value);
    } catch (error) {
      console.error("Failed to persist auto-save preference:", error);
    }
  },

  setTypewriterScroll: writeThenChange(set, "typewriterScrollEnabled"),
  setEditorFontSize: writeThenChange(set, "editorFontSize"),
  setEditorMeasureWidth: writeThenChange(set, "editorMeasureWidth"),
  setDailyGoalWords: writeThenChange(set, "dailyGoalWords"),
  setGrammarInDialogue: writeThenChange(set, "grammarInDialogue"),
  setAdvancedGrammarEnabled: writeThenChange(set, "advancedGrammarEnabled"),
  setSpellCheckItalics: writeThenChange(set, "spellCheckItalics"),
  setGrammarMinConfidence: writeThenChange(set, "grammarMinConfidence"),

  setIgnoredGrammarRules: changeThenWrite(set, "ignoredGrammarRules"),
  setEditorLineHeight: changeThenWrite(set, "editorLineHeight"),
  setEditorParagraphSpacing: changeThenWrite(set, "editorParagraphSpacing"),
  setManuscriptIndent: changeThenWrite(set, "manuscriptIndent"),
}));
