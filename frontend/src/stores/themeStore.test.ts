// SPDX-License-Identifier: MIT
import { beforeEach, describe, expect, it } from "vitest";

import { applyStoredTheme, THEME_STORAGE_KEY, useThemeStore } from "./themeStore";
import { Themes } from "./themes";

const rootClasses = () => [...document.documentElement.classList];

beforeEach(() => {
  document.documentElement.className = "";
  window.localStorage.clear();
});

describe("early apply", () => {
  it.each([
    ["absent storage", null, []],
    ["corrupt JSON", "{not json", []],
    ["JSON without a theme", '{"state":{},"version":0}', []],
    ["JSON null", "null", []],
    ["a stored theme", '{"state":{"currentTheme":"midnight"},"version":0}', ["theme-midnight"]],
    [
      "an unknown id (a class with no rule)",
      '{"state":{"currentTheme":"sepia-noir"},"version":0}',
      ["theme-sepia-noir"],
    ],
  ])("%s", (_name, stored, classes) => {
    if (stored !== null) window.localStorage.setItem(THEME_STORAGE_KEY, stored);
    expect(() => applyStoredTheme()).not.toThrow();
    expect(rootClasses()).toEqual(classes);
  });
});

describe("setTheme", () => {
  it("replaces any theme class on the root and stores the choice in the persisted form", () => {
    document.documentElement.classList.add("theme-newsprint", "keep-me");
    useThemeStore.getState().setTheme("midnight");
    expect(rootClasses()).toEqual(["keep-me", "theme-midnight"]);
    expect(JSON.parse(window.localStorage.getItem(THEME_STORAGE_KEY) ?? "")).toEqual({
      state: { currentTheme: "midnight" },
      version: 0,
    });
    expect(useThemeStore.getState().currentTheme).toBe("midnight");
  });

  it("choosing Default puts theme-default on the root", () => {
    useThemeStore.getState().setTheme("default");
    expect(rootClasses()).toEqual(["theme-default"]);
  });
});

describe("the theme list", () => {
  it("holds nine light and six dark themes with unique ids, parchment and newsprint textured", () => {
    expect(Themes.filter((theme) => theme.category === "light")).toHaveLength(9);
    expect(Themes.filter((theme) => theme.category === "dark")).toHaveLength(6);
    expect(new Set(Themes.map((theme) => theme.id)).size).toBe(15);
    expect(Themes.filter((theme) => theme.hasTexture).map((theme) => theme.id)).toEqual([
      "parchment",
      "newsprint",
    ]);
  });
});
