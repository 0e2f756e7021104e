// SPDX-License-Identifier: MIT
// The chosen colour theme, kept in local storage and applied as a class on the root element.

import { create } from "zustand";
import { persist } from "zustand/middleware";

import { Themes } from "./themes";

export const THEME_STORAGE_KEY = "vorlith-theme";

/** Puts "theme-{id}" on the root element in place of any of the fifteen theme classes. */
export function applyTheme(id: string): void {
  const root = document.documentElement;
  root.classList.remove(...Themes.map((theme) => `theme-${theme.id}`));
  root.classList.add(`theme-${id}`);
}

interface ThemeState {
  currentTheme: string;
  setTheme: (id: string) => void;
}

export const useThemeStore = create<ThemeState>()(
  persist(
    (set) => ({
      currentTheme: "default",
      setTheme: (id) => {
        applyTheme(id);
        set({ currentTheme: id });
      },
    }),
    { name: THEME_STORAGE_KEY, version: 0, partialize: (state) => ({ currentTheme: state.currentTheme }) },
  ),
);

/** Applies the stored theme before the first render; absent or unreadable storage keeps the default look. */
export function applyStoredTheme(): void {
  try {
    const stored = window.localStorage.getItem(THEME_STORAGE_KEY);
    if (stored === null) {
      return;
    }
    const id: unknown = (JSON.parse(stored) as { state?: { currentTheme?: unknown } } | null)?.state
      ?.currentTheme;
    if (typeof id === "string" && id !== "") {
      applyTheme(id);
    }
  } catch {
    // Corrupt JSON leaves the default look.
  }
}
