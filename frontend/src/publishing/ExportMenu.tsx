// SPDX-License-Identifier: MIT
// The top bar's "Export" button and the menu of manuscript formats that opens while the pointer rests on it.

import { FileDown } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import i18n from "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { exportAndAnnounce, menuExports, type MenuExport } from "./exports";

/** Exports `entry` for the open project; without one nothing happens. */
export async function exportFromMenu(entry: MenuExport): Promise<void> {
  const project = useProjectStore.getState().currentProject;
  if (!project) return;
  await exportAndAnnounce(project, entry.run, {
    logLabel: "Export failed:",
    success: (path) => `${i18n.t("topBar.exportSuccess")}\n${path}`,
    failure: (error) => `${i18n.t("topBar.exportFailed")}: ${error}`,
  });
}

export function ExportMenu() {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  return (
    <div className="relative" onMouseEnter={() => setOpen(true)} onMouseLeave={() => setOpen(false)}>
      <button
        type="button"
        title={t("topBar.export")}
        aria-haspopup="menu"
        aria-expanded={open}
        className="flex items-center gap-1.5 rounded-md px-2 py-1 text-sm hover:bg-accent"
      >
        <FileDown className="h-4 w-4" aria-hidden />
        <span className="hidden lg:inline">{t("topBar.export")}</span>
      </button>
      {open && (
        <div
          role="menu"
          aria-label={t("topBar.export")}
          className="absolute right-0 top-full z-50 w-60 rounded-md border bg-popover py-1 text-sm shadow-lg"
        >
          {menuExports.map((entry, index) =>
            entry ? (
              <button
                key={entry.title}
                type="button"
                role="menuitem"
                title={entry.hint ? t(entry.hint) : undefined}
                className="block w-full px-3 py-1.5 text-left hover:bg-accent"
                onClick={() => void exportFromMenu(entry)}
              >
                {t(entry.title)}
              </button>
            ) : (
              <hr key={`separator-${index}`} className="my-1 border-border" />
            ),
          )}
        </div>
      )}
    </div>
  );
}
