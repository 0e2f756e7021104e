// SPDX-License-Identifier: MIT
import { afterEach, describe, expect, it, vi } from "vitest";

import { useProjectStore } from "@/stores/projectStore";
import { chooseAppLanguage } from "@/shell/LanguageSwitcher";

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
    await i18n.changeLanguage(code);
    expect(i18n.t("versionControl.chaptersChanged", { count })).toBe(expected);
  });

  it.each([
    ["es", "Ajustes"],
    ["nl", "Instellingen"],
  ])("start in %s when it is stored as the local choice", async (code, settings) => {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, code);
    vi.resetModules();
    const { default: started } = await import("./index");
    expect(started.language).toBe(code);
    expect(started.t("topBar.settings")).toBe(settings);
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
