// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import {
  acceptedPreferences,
  defaultPreferences,
  usePreferencesStore,
  type PreferenceKey,
  type Preferences,
} from "./preferencesStore";
import { AUTO_SAVE_KEY } from "./workspaceStorage";

let bridge: FakeBridge;
const storeDefaults = usePreferencesStore.getState();

beforeEach(() => {
  window.localStorage.clear();
  usePreferencesStore.setState(storeDefaults, true);
});

afterEach(() => bridge?.uninstall());

/** One stored text per row: the value it loads as, or undefined when it is refused. */
const acceptedValues: [PreferenceKey, string, Preferences[PreferenceKey] | undefined][] = [
  ["locale", "en-GB", "en-GB"],
  ["locale", "", undefined],
  ["autocorrectEnabled", "false", false],
  ["autocorrectEnabled", "False", undefined],
  ["spellCheckEnabled", "1", undefined],
  ["editorFontSize", "12", 12],
  ["editorFontSize", "28", 28],
  ["editorFontSize", "30", undefined],
  ["editorFontSize", "11", undefined],
  ["editorFontSize", "large", undefined],
  ["editorFontSize", "20.5", undefined],
  ["dailyGoalWords", "500", 500],
  ["dailyGoalWords", "0", undefined],
  ["dailyGoalWords", "-5", undefined],
  ["grammarMinConfidence", "high", "high"],
  ["grammarMinConfidence", "certain", undefined],
  ["ignoredGrammarRules", '["passive", 3, "adverbs"]', ["passive", "adverbs"]],
  ["ignoredGrammarRules", '{"rule": "passive"}', undefined],
  ["ignoredGrammarRules", "passive", undefined],
  ["editorLineHeight", "1", 1],
  ["editorLineHeight", "2.25", 2.25],
  ["editorLineHeight", "3.5", undefined],
  ["editorLineHeight", "0.9", undefined],
  ["editorParagraphSpacing", "0", 0],
  ["editorParagraphSpacing", "48", 48],
  ["editorParagraphSpacing", "48.5", undefined],
  ["editorMeasureWidth", "80ch", "80ch"],
  ["manuscriptIndent", "true", true],
];

describe("loading the stored preferences", () => {
  it.each(acceptedValues)("%s stored as %j loads as %j", (key, text, expected) => {
    expect(acceptedPreferences({ [key]: text })[key]).toEqual(expected);
  });

  it("reads all 18 keys at once and applies only accepted values", async () => {
    const stored: Record<string, string> = {
      editorFontSize: "30",
      grammarMinConfidence: "always",
      ignoredGrammarRules: '["a", 1, "b"]',
      spellCheckItalics: "true",
      autoSaveEnabled: "false",
    };
    bridge = installFakeBridge((cmd, args) =>
      cmd === "get_preference" ? (stored[String(args.key)] ?? null) : null,
    );
    await usePreferencesStore.getState().loadSettings("p1", "/books/novel.manuscript");
    expect(bridge.calls).toHaveLength(18);
    expect(bridge.calls[0]?.json).toBe(
      '{"projectId":"p1","projectPath":"/books/novel.manuscript","key":"locale"}',
    );
    expect(usePreferencesStore.getState()).toMatchObject({
      editorFontSize: 18,
      grammarMinConfidence: "medium",
      ignoredGrammarRules: ["a", "b"],
      spellCheckItalics: true,
      autoSaveEnabled: false,
      locale: "en-US",
      isLoading: false,
    });
    expect(window.localStorage.getItem(AUTO_SAVE_KEY)).toBe("false");
  });

  it("a failed load is logged and leaves every field", async () => {
    bridge = installFakeBridge((_cmd, args) => {
      if (args.key === "editorFontSize") throw new Error("database is locked");
      return "false";
    });
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await usePreferencesStore.getState().loadSettings("p1", "/x");
    expect(logged).toHaveBeenCalledWith("Failed to load settings:", expect.any(Error));
    expect(usePreferencesStore.getState()).toMatchObject({ ...defaultPreferences(), isLoading: false });
  });
});

describe("the auto-save switch", () => {
  it.each([
    [null, true],
    ["true", true],
    ["false", false],
    ["yes", false],
  ])("stored as %j starts autosave %s before any project is opened", (stored, expected) => {
    if (stored !== null) window.localStorage.setItem(AUTO_SAVE_KEY, stored);
    expect(defaultPreferences().autoSaveEnabled).toBe(expected);
  });

  it("changes at once, writes only with a project path and only logs a failed write", async () => {
    bridge = installFakeBridge(() => {
      throw new Error("read-only");
    });
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await usePreferencesStore.getState().setAutoSave(null, null, false);
    expect(bridge.calls).toEqual([]);
    expect(window.localStorage.getItem(AUTO_SAVE_KEY)).toBe("false");
    await usePreferencesStore.getState().setAutoSave("p1", "/x", true);
    expect(bridge.calls[0]?.json).toBe(
      '{"projectId":"p1","projectPath":"/x","key":"autoSaveEnabled","value":"true"}',
    );
    expect(logged).toHaveBeenCalledWith("Failed to persist auto-save preference:", expect.any(Error));
    expect(usePreferencesStore.getState().autoSaveEnabled).toBe(true);
    expect(window.localStorage.getItem(AUTO_SAVE_KEY)).toBe("true");
  });
});

describe("setters", () => {
  it("write the stored form of each kind of value", async () => {
    bridge = installFakeBridge();
    const store = usePreferencesStore.getState();
    await store.setSpellCheck("p1", "/x", false);
    await store.setEditorFontSize("p1", "/x", 22);
    await store.setEditorLineHeight("p1", "/x", 1.5);
    await store.setIgnoredGrammarRules("p1", "/x", ["passive"]);
    expect(bridge.calls.map((call) => [call.args.key, call.args.value])).toEqual([
      ["spellCheckEnabled", "false"],
      ["editorFontSize", "22"],
      ["editorLineHeight", "1.5"],
      ["ignoredGrammarRules", '["passive"]'],
    ]);
    expect(usePreferencesStore.getState()).toMatchObject({
      spellCheckEnabled: false,
      editorFontSize: 22,
      editorLineHeight: 1.5,
      ignoredGrammarRules: ["passive"],
    });
  });

  it("a failed write leaves the written-first fields and keeps the changed-first ones", async () => {
    bridge = installFakeBridge(() => {
      throw new Error("disk full");
    });
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const store = usePreferencesStore.getState();
    await expect(store.setLocale("p1", "/x", "de-DE")).rejects.toThrow("disk full");
    await expect(store.setEditorFontSize("p1", "/x", 24)).rejects.toThrow("disk full");
    await expect(store.setManuscriptIndent("p1", "/x", true)).rejects.toThrow("disk full");
    expect(usePreferencesStore.getState()).toMatchObject({
      locale: "en-US",
      editorFontSize: 18,
      manuscriptIndent: true,
    });
    expect(logged.mock.calls.map((call) => call[0])).toEqual(["Failed to set locale:"]);
  });
});
