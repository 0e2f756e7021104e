// SPDX-License-Identifier: MIT
// The shortcuts tab: a fixed reference of the keyboard shortcuts.

import { useTranslation } from "react-i18next";

import { useSessionStore } from "@/auth/session";

interface ShortcutRow {
  group: "editor" | "aiFeatures" | "view";
  action: string;
  keys: string[];
  adminOnly?: boolean;
}

export const SHORTCUT_ROWS: readonly ShortcutRow[] = [
  { group: "editor", action: "save", keys: ["⌘", "S"] },
  { group: "editor", action: "closeFile", keys: ["⌘", "W"] },
  { group: "editor", action: "find", keys: ["⌘", "F"] },
  { group: "editor", action: "findReplace", keys: ["⌘", "⌥", "F"] },
  { group: "editor", action: "findManuscript", keys: ["⌘", "⌥", "⇧", "F"] },
  { group: "editor", action: "goTo", keys: ["⌘", "⇧", "O"] },
  { group: "editor", action: "snapshot", keys: ["⌘", "⌥", "S"] },
  { group: "aiFeatures", action: "devEdit", keys: ["⌘", "I"] },
  { group: "aiFeatures", action: "copyEdit", keys: ["⌘", "U"] },
  { group: "aiFeatures", action: "lineEdit", keys: ["⌘", "⇧", "L"] },
  { group: "aiFeatures", action: "autocomplete", keys: ["⌘", "L"], adminOnly: true },
  { group: "view", action: "zoomIn", keys: ["⌘", "+"] },
  { group: "view", action: "zoomOut", keys: ["⌘", "-"] },
  { group: "view", action: "resetZoom", keys: ["⌘", "0"] },
];

const GROUPS = ["editor", "aiFeatures", "view"] as const;

export function ShortcutsTab() {
  const { t } = useTranslation();
  const isAdmin = useSessionStore((state) => state.user?.isAdmin ?? false);
  const rows = SHORTCUT_ROWS.filter((row) => isAdmin || !row.adminOnly);
  return (
    <div className="space-y-6" data-settings-tab="shortcuts">
      <div>
        <h3 className="text-lg font-semibold">{t("settingsModal.shortcuts.title")}</h3>
        <p className="text-sm text-muted-foreground">{t("settingsModal.shortcuts.description")}</p>
      </div>
      {GROUPS.map((group) => (
        <section key={group}>
          <h4 className="mb-2 text-sm font-semibold">{t(`settingsModal.shortcuts.${group}`)}</h4>
          <ul className="divide-y rounded-md border">
            {rows
              .filter((row) => row.group === group)
              .map((row) => (
                <li key={row.action} className="flex items-center justify-between px-3 py-2 text-sm">
                  <span>{t(`settingsModal.shortcuts.${row.action}`)}</span>
                  <span className="flex gap-1">
                    {row.keys.map((key) => (
                      <kbd key={key} className="rounded border bg-muted px-1.5 font-mono text-xs">
                        {key}
                      </kbd>
                    ))}
                  </span>
                </li>
              ))}
          </ul>
        </section>
      ))}
      <p className="text-xs text-muted-foreground">{t("settingsModal.shortcuts.ctrlNote")}</p>
    </div>
  );
}
