// SPDX-License-Identifier: MIT
import { LexicalComposer } from "@lexical/react/LexicalComposer";
import { ContentEditable } from "@lexical/react/LexicalContentEditable";
import { LexicalErrorBoundary } from "@lexical/react/LexicalErrorBoundary";
import { RichTextPlugin } from "@lexical/react/LexicalRichTextPlugin";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { LexicalEditor } from "lexical";
import { createElement as h, createRef, type ReactElement } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";

import { BackupSettingsSection } from "@/backups/BackupSettingsSection";
import { EDITOR_NODES } from "@/editor/editorNodes";
import { FindReplaceBar } from "@/editor/find/FindReplaceBar";
import { ProblemsPanel } from "@/editor/problems/ProblemsPanel";
import { useProblemsStore } from "@/stores/problemsStore";
import { useProjectStore } from "@/stores/projectStore";
import { chooseAppLanguage, LanguageSwitcher } from "@/shell/LanguageSwitcher";
import { applyProjectLanguage } from "@/shell/projectLanguage";
import { TopBar } from "@/shell/TopBar";

import { installFakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import i18n, { initialLanguage, LANGUAGE_STORAGE_KEY, startInStoredLanguage, switchLanguage } from "./index";
import { languageCodes, Languages } from "./languages";

afterEach(async () => {
  window.localStorage.clear();
  useProjectStore.setState({ currentProject: null });
  await i18n.changeLanguage("en");
  // As at start-up, only English is loaded.
  for (const code of languageCodes.slice(1)) i18n.removeResourceBundle(code, "translation");
});

describe("the starting language", () => {
  it.each([
    ["nothing stored", null, "en"],
    ["a listed code", "sv", "sv"],
    ["an unknown code", "xx", "en"],
    ["a code in the wrong case", "DE", "en"],
  ])("%s", (_name, stored, expected) => {
    if (stored !== null) window.localStorage.setItem(LANGUAGE_STORAGE_KEY, stored);
    expect(initialLanguage()).toBe(expected);
  });

  it("unreadable storage counts as empty", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(initialLanguage()).toBe("en");
  });
});

describe("look-up", () => {
  it("offers fifteen languages, English first", () => {
    expect(Languages.map((language) => language.code)).toEqual([
      "en",
      "fr",
      "es",
      "de",
      "it",
      "pt",
      "nl",
      "sv",
      "pl",
      "ru",
      "tr",
      "ja",
      "zh",
      "ko",
      "ar",
    ]);
  });

  it("falls back to English for a key the current pack lacks", async () => {
    await switchLanguage("sv");
    expect(i18n.t("topBar.projects")).toBe("Projekt");
    expect(i18n.t("topBar.exportManuscript")).toBe("Word – Manuscript format");
  });

  it("a code outside the list shows English", async () => {
    await switchLanguage("xx");
    expect(i18n.t("tour.startTour")).toBe("Start Tour");
  });

  it("fills placeholders without escaping", () => {
    i18n.addResource("en", "translation", "probe.failed", "Update failed: {{error}}");
    expect(i18n.t("probe.failed", { error: "<timeout> & more" })).toBe("Update failed: <timeout> & more");
  });
});

describe("the translated packs", () => {
  it("show English for a key of a namespace left untranslated", async () => {
    await switchLanguage("fr");
    expect(i18n.t("topBar.settings")).toBe("Paramètres");
    expect(i18n.t("findReplace.replaceAll")).toBe("Replace all");
  });

  it.each([
    ["fr", 0, "0 chapitre modifié"],
    ["fr", 1, "1 chapitre modifié"],
    ["fr", 2, "2 chapitres modifiés"],
    ["fr", 1_000_000, "1000000 de chapitres modifiés"],
    ["es", 1, "1 capítulo modificado"],
    ["es", 2, "2 capítulos modificados"],
    ["es", 1_000_000, "1000000 de capítulos modificados"],
    ["ru", 1, "1 глава изменена"],
    ["ru", 3, "3 главы изменены"],
    ["ru", 11, "11 глав изменено"],
    ["ru", 21, "21 глава изменена"],
    ["tr", 1, "1 bölüm değişti"],
    ["tr", 2, "2 bölüm değişti"],
    ["ja", 1, "1 章が変更されました"],
    ["ja", 5, "5 章が変更されました"],
    ["zh", 1, "1 个章节有改动"],
    ["zh", 5, "5 个章节有改动"],
    ["ar", 0, "لم يتغيّر أي فصل (0)"],
    ["ar", 1, "تغيّر فصل واحد (1)"],
    ["ar", 2, "تغيّر فصلان (2)"],
    ["ar", 3, "تغيّرت 3 فصول"],
    ["ar", 11, "تغيّر 11 فصلًا"],
    ["ar", 100, "تغيّر 100 فصل"],
    ["ko", 1, "챕터 1개 변경됨"],
    ["ko", 5, "챕터 5개 변경됨"],
    ["pl", 1, "1 rozdział zmieniony"],
    ["pl", 2, "2 rozdziały zmienione"],
    ["pl", 5, "5 rozdziałów zmienionych"],
    ["pl", 22, "22 rozdziały zmienione"],
    ["it", 0, "0 capitoli modificati"],
    ["it", 1, "1 capitolo modificato"],
    ["it", 2, "2 capitoli modificati"],
    ["it", 1_000_000, "1000000 di capitoli modificati"],
    ["pt", 0, "0 capítulo alterado"],
    ["pt", 1, "1 capítulo alterado"],
    ["pt", 2, "2 capítulos alterados"],
    ["pt", 1_000_000, "1000000 de capítulos alterados"],
    ["nl", 1, "1 hoofdstuk gewijzigd"],
    ["nl", 2, "2 hoofdstukken gewijzigd"],
  ])("count %s %i chapters changed in the language's own form", async (code, count, expected) => {
    await switchLanguage(code);
    expect(i18n.t("versionControl.chaptersChanged", { count })).toBe(expected);
  });

  it.each(["ja", "zh"])("count %s 1 and 5 both take the single form, _other", async (code) => {
    await switchLanguage(code);
    const usedKey = (count: number) =>
      i18n.t("versionControl.chaptersChanged", { count, returnDetails: true }).exactUsedKey;
    expect([usedKey(1), usedKey(5)]).toEqual([
      "versionControl.chaptersChanged_other",
      "versionControl.chaptersChanged_other",
    ]);
  });
});

/** Makes the next loads of the German pack fail, as a chunk the page cannot fetch, while `work` runs. */
async function withGermanUnreachable(work: () => Promise<void>): Promise<void> {
  vi.doMock("./packs/de", () => {
    throw new TypeError("Failed to fetch dynamically imported module: /assets/de.js");
  });
  try {
    await work();
  } finally {
    vi.doUnmock("./packs/de");
  }
}

describe("loading the packs", () => {
  it.each([
    ["es", "Ajustes"],
    ["nl", "Instellingen"],
  ])("start in %s when it is stored as the local choice, its pack loaded first", async (code, settings) => {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, code);
    expect(i18n.t("topBar.settings", { lng: code })).toBe("Settings");
    await startInStoredLanguage();
    expect(i18n.language).toBe(code);
    expect(i18n.t("topBar.settings")).toBe(settings);
  });

  it("a stored language whose pack fails to load starts in English and logs why", async () => {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, "de");
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await withGermanUnreachable(startInStoredLanguage);
    expect(i18n.language).toBe("en");
    expect(i18n.t("topBar.settings")).toBe("Settings");
    expect(error).toHaveBeenCalledWith("Failed to load the interface language:", expect.any(Error));
  });

  it("a language's pack loads when it is first chosen", async () => {
    expect(i18n.t("topBar.settings", { lng: "ko" })).toBe("Settings");
    await switchLanguage("ko");
    expect(i18n.t("topBar.settings")).toBe("설정");
  });

  it("of two overlapping switches the later one stands, even when the earlier pack arrives after it", async () => {
    await Promise.all([switchLanguage("ja"), switchLanguage("en")]);
    expect(i18n.language).toBe("en");
    expect(i18n.t("tour.startTour")).toBe("Start Tour");
  });

  it("a pack that fails to load leaves the current language, keeps nothing and tells the writer", async () => {
    await switchLanguage("fr");
    useProjectStore.setState({ currentProject: aProject({ path: "/n" }) });
    const bridge = installFakeBridge();
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    render(h(LanguageSwitcher));
    await withGermanUnreachable(async () => {
      fireEvent.click(screen.getByTitle("Changer de langue"));
      fireEvent.click(screen.getByRole("button", { name: /Deutsch/ }));
      expect((await screen.findByRole("alert")).textContent).toBe("Impossible de charger Deutsch.");
    });
    bridge.uninstall();
    expect(i18n.language).toBe("fr");
    expect(screen.getByTitle("Changer de langue")).toBeTruthy();
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBeNull();
    expect(bridge.calls).toEqual([]);
    fireEvent.click(screen.getByTitle("Changer de langue"));
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("choosing the interface language", () => {
  it("without a project changes only the local choice", async () => {
    const bridge = installFakeBridge();
    await chooseAppLanguage("fr", switchLanguage);
    bridge.uninstall();
    expect(i18n.language).toBe("fr");
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe("fr");
    expect(bridge.calls).toEqual([]);
  });

  it("with a project open also stores it as the project's preference", async () => {
    useProjectStore.setState({
      currentProject: aProject({ path: "/n" }),
    });
    const bridge = installFakeBridge();
    await chooseAppLanguage("de", switchLanguage);
    bridge.uninstall();
    expect(bridge.calls.map((call) => [call.cmd, call.json])).toEqual([
      [
        "set_preference",
        JSON.stringify({ projectId: "p1", projectPath: "/n", key: "app_language", value: "de" }),
      ],
    ]);
  });

  it("Arabic leaves the page's writing direction left to right", async () => {
    const bridge = installFakeBridge();
    await chooseAppLanguage("ar", switchLanguage);
    bridge.uninstall();
    expect(i18n.t("common.close")).toBe("إغلاق");
    expect(document.documentElement.dir).not.toBe("rtl");
    expect(document.body.dir).not.toBe("rtl");
  });

  it("a failed preference write is logged and the switch stands", async () => {
    useProjectStore.setState({
      currentProject: aProject({ path: "/n" }),
    });
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const bridge = installFakeBridge(() => {
      throw new Error("database is locked");
    });
    await chooseAppLanguage("it", switchLanguage);
    bridge.uninstall();
    expect(i18n.language).toBe("it");
    expect(error).toHaveBeenCalledWith(
      "Failed to save language preference:",
      new Error("database is locked"),
    );
  });
});

describe("a project's language outside the list", () => {
  it.each([
    ["ja", "ツアーを開始", "xx"],
    ["zh", "开始导览", "eo"],
    ["ja", "ツアーを開始", "zh-TW"],
  ])("from %s shows English for the run and the next start is English", async (from, before, stored) => {
    await switchLanguage(from);
    expect(i18n.t("tour.startTour")).toBe(before);
    const bridge = installFakeBridge((cmd, args) =>
      cmd === "get_preference" && args.key === "app_language" ? stored : null,
    );
    await applyProjectLanguage(aProject({ path: "/n" }));
    bridge.uninstall();
    expect(i18n.t("tour.startTour")).toBe("Start Tour");
    expect(i18n.t("versionControl.chaptersChanged", { count: 5 })).toBe("5 chapters changed");
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe(stored);
    expect(initialLanguage()).toBe("en");
  });
});

/** Every text a rendered screen shows: its text nodes and its tooltips, labels and placeholders. */
function shownTexts(root: HTMLElement): string[] {
  const texts: string[] = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.textContent?.trim();
    if (text) texts.push(text);
  }
  for (const element of root.querySelectorAll("[title], [aria-label], [placeholder]")) {
    for (const name of ["title", "aria-label", "placeholder"]) {
      const value = element.getAttribute(name);
      if (value) texts.push(value);
    }
  }
  return texts.sort();
}

/** The texts of `screenOf` rendered in the language `code`, after `open` has shown its hidden parts. */
async function textsIn(code: string, screenOf: () => ReactElement, open: () => Promise<void>) {
  await switchLanguage(code);
  const { container } = render(screenOf());
  await open();
  const texts = shownTexts(container);
  cleanup();
  return texts;
}

const findBar = () =>
  h(
    LexicalComposer,
    {
      initialConfig: {
        namespace: "languages",
        nodes: EDITOR_NODES,
        onError: (error: Error) => {
          throw error;
        },
      },
    },
    h(RichTextPlugin, {
      contentEditable: h(ContentEditable, { className: "editor-input" }),
      ErrorBoundary: LexicalErrorBoundary,
    }),
    h(FindReplaceBar, { mode: "replace", onClose: vi.fn(), initialQuery: "tide", onProjectSearch: vi.fn() }),
  );

const nothingToOpen = () => Promise.resolve();

describe("the texts left in English", () => {
  const englishOnly = [
    {
      name: "the find-and-replace bar",
      screen: findBar,
      open: nothingToOpen,
      english: "Find in chapter…",
    },
    {
      name: "the problems panel",
      screen: () => h(ProblemsPanel, { editorRef: createRef<LexicalEditor>() }),
      open: () => {
        fireEvent.click(screen.getByRole("button", { name: /\(1\)/ }));
        return Promise.resolve();
      },
      english: "Next problem",
    },
    {
      name: "the backup settings",
      screen: () => h(BackupSettingsSection),
      open: async () => {
        await screen.findByText("/backups/Novel");
      },
      english: "Automatic backups",
    },
  ];

  it.each(englishOnly)(
    "$name reads in Swedish exactly as in English",
    async ({ screen: screenOf, open, english }) => {
      useProjectStore.setState({ currentProject: aProject() });
      useProblemsStore
        .getState()
        .setErrors([{ type: "spelling", word: "teh", start: 0, end: 3, suggestions: ["the"] }]);
      const bridge = installFakeBridge((cmd, args) =>
        cmd === "get_default_backup_dir" ? `/backups/${String(args.projectName)}` : null,
      );
      const inEnglish = await textsIn("en", screenOf, open);
      const inSwedish = await textsIn("sv", screenOf, open);
      bridge.uninstall();
      expect(inEnglish).toContain(english);
      expect(inSwedish).toEqual(inEnglish);
    },
  );

  it("the top bar reads in Swedish but for the manuscript-format export and its hint", async () => {
    const topBar = () => h(TopBar, { onProjects: vi.fn(), onDevEdit: vi.fn(), onVersions: vi.fn() });
    const openExportMenu = () => {
      const exportButton = document.querySelector('[aria-haspopup="menu"]');
      fireEvent.mouseEnter(exportButton?.parentElement as HTMLElement);
      return Promise.resolve();
    };
    const inEnglish = await textsIn("en", topBar, openExportMenu);
    const inSwedish = await textsIn("sv", topBar, openExportMenu);
    expect(inSwedish).toContain("Exportera som PDF");
    expect(inSwedish.filter((text) => inEnglish.includes(text))).toEqual(
      [
        "Vorlith",
        i18n.t("topBar.exportManuscript", { lng: "en" }),
        i18n.t("topBar.exportManuscriptHint", { lng: "en" }),
      ].sort(),
    );
  });
});

describe("the project's language with the real packs", () => {
  it("a project whose app_language is de, opened in French, shows German and keeps it as the local choice", async () => {
    await switchLanguage("fr");
    expect(i18n.t("topBar.projects")).toBe("Projets");
    const bridge = installFakeBridge((cmd, args) =>
      cmd === "get_preference" && args.key === "app_language" ? "de" : null,
    );
    await act(() => applyProjectLanguage(aProject()));
    bridge.uninstall();
    expect(i18n.language).toBe("de");
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe("de");
    expect(i18n.t("topBar.projects")).toBe("Projekte");
  });
});
