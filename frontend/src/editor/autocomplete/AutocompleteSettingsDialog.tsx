// SPDX-License-Identifier: MIT
// The autocompletion settings in a window of their own, opened from the editor's AI button.

import { X } from "lucide-react";
import { useEffect } from "react";
import { useTranslation } from "react-i18next";

import { AutocompleteSettingsTab } from "./AutocompleteSettingsTab";

export function AutocompleteSettingsDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  const { t } = useTranslation();
  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [open, onClose]);
  if (!open) return null;
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40" role="presentation">
      <div
        role="dialog"
        aria-modal="true"
        aria-label={t("settingsModal.autocomplete.title")}
        className="relative max-h-[90vh] w-[40rem] overflow-y-auto rounded-lg border bg-background p-6 shadow-xl"
      >
        <button
          type="button"
          className="absolute right-3 top-3 rounded p-1 hover:bg-accent"
          aria-label={t("settingsModal.close")}
          title={t("settingsModal.close")}
          onClick={onClose}
        >
          <X className="h-4 w-4" aria-hidden />
        </button>
        <AutocompleteSettingsTab />
      </div>
    </div>
  );
}
