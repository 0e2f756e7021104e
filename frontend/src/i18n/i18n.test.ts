// SPDX-License-Identifier: MIT
import { afterEach, describe, expect, it, vi } from "vitest";

import { useProjectStore } from "@/stores/projectStore";
import { chooseAppLanguage } from "@/shell/LanguageSwitcher";
import { applyProjectLanguage } from "@/shell/projectLanguage";

import { installFakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import i18n, { initialLanguage, LANGUAGE_STORAGE_KEY } from "./index";
import { Languages } from "./languages";

afterEach(async () => {
  window.localStorage.clear();
  useProjectStore.setState({ currentProject: null });
  await i18n.changeLanguage("en");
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
    i18n.addResourceBundle("sv", "translation", { topBar: { projects: "Projekt" } }, true, true);
    await i18n.changeLanguage("sv");
    expect(i18n.t("topBar.projects")).toBe("Projekt");
    expect(i18n.t("topBar.versions")).toBe("Versions");
  });

  it("a code outside the list shows English", async () => {
    await i18n.changeLanguage("xx");
    expect(i18n.t("tour.startTour")).toBe("Start Tour");
  });

  it("fills placeholders without escaping", () => {
    i18n.addResource("en", "translation", "probe.failed", "Update failed: {{error}}");
    expect(i18n.t("probe.failed", { error: "<timeout> & more" })).toBe("Update failed: <timeout> & more");
  });
});

describe("the translated packs", () => {
  it("show English for a key of a namespace left untranslated", async () => {
    await i18n.changeLanguage("fr");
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
  ])("count %s %i chapters changed in the language's own form", async (code, count, expected) => {
    await i18n.changeLanguage(code);
    expect(i18n.t("versionControl.chaptersChanged", { count })).toBe(expected);
  });

  it.each(["ja", "zh"])("count %s 1 and 5 both take the single form, _other", async (code) => {
    await i18n.changeLanguage(code);
    const usedKey = (count: number) =>
      i18n.t("versionControl.chaptersChanged", { count, returnDetails: true }).exactUsedKey;
    expect([usedKey(1), usedKey(5)]).toEqual([
      "versionControl.chaptersChanged_other",
      "versionControl.chaptersChanged_other",
    ]);
  });

  it("start in the language stored as the local choice", async () => {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, "es");
    vi.resetModules();
    const { default: started } = await import("./index");
    expect(started.language).toBe("es");
    expect(started.t("topBar.settings")).toBe("Ajustes");
  });
});

describe("choosing the interface language", () => {
  it("without a project changes only the local choice", async () => {
    const bridge = installFakeBridge();
    await chooseAppLanguage("fr", (code) => i18n.changeLanguage(code));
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
    await chooseAppLanguage("de", (code) => i18n.changeLanguage(code));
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
    await chooseAppLanguage("ar", (code) => i18n.changeLanguage(code));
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
    await chooseAppLanguage("it", (code) => i18n.changeLanguage(code));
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
  ])("from %s shows English for the run and the next start is English", async (from, before, stored) => {
    await i18n.changeLanguage(from);
    expect(i18n.t("tour.startTour")).toBe(before);
    const bridge = installFakeBridge((cmd, args) =>
      cmd === "get_preference" && args.key === "app_language" ? stored : null,
    );
    await applyProjectLanguage(aProject({ path: "/n" }), i18n);
    bridge.uninstall();
    expect(i18n.t("tour.startTour")).toBe("Start Tour");
    expect(i18n.t("versionControl.chaptersChanged", { count: 5 })).toBe("5 chapters changed");
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe(stored);
    expect(initialLanguage()).toBe("en");
  });
});
