// SPDX-License-Identifier: MIT
// The settings window's tabs in their order, and who sees each.

export const SETTINGS_TABS = [
  { id: "general", adminOnly: false },
  { id: "appearance", adminOnly: false },
  { id: "ai-behavior", adminOnly: false },
  { id: "models", adminOnly: true },
  { id: "autocomplete", adminOnly: false },
  { id: "shortcuts", adminOnly: false },
  { id: "demo", adminOnly: true },
  { id: "updates", adminOnly: true },
] as const;

export type SettingsTab = (typeof SETTINGS_TABS)[number]["id"];

/** The tab the window shows when no other was asked for. */
export const FIRST_TAB: SettingsTab = "general";

/** The tabs shown to a writer, or to an administrator. */
export function visibleTabs(isAdmin: boolean): SettingsTab[] {
  return SETTINGS_TABS.filter((tab) => isAdmin || !tab.adminOnly).map((tab) => tab.id);
}

/** `text` when it names a tab, else null. */
export function settingsTabOf(text: string | undefined): SettingsTab | null {
  return SETTINGS_TABS.find((tab) => tab.id === text)?.id ?? null;
}
