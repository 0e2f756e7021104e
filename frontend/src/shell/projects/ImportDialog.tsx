// SPDX-License-Identifier: MIT
// The import dialog: the chosen documents and the name of the project they become.

import { useState } from "react";
import { useTranslation } from "react-i18next";

import { fileName } from "./documentImport";

interface ImportDialogProps {
  paths: readonly string[];
  proposedName: string;
  importing: boolean;
  onContinue: (name: string) => void;
  onCancel: () => void;
}

export function ImportDialog({ paths, proposedName, importing, onContinue, onCancel }: ImportDialogProps) {
  const { t } = useTranslation();
  const [name, setName] = useState(proposedName);
  const blank = name.trim() === "";

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50">
      <form
        role="dialog"
        aria-modal="true"
        aria-label={t("projectView.importProject")}
        className="w-full max-w-md rounded-lg border bg-card p-6 text-card-foreground shadow-2xl"
        onSubmit={(event) => {
          event.preventDefault();
          onContinue(name);
        }}
      >
        <h2 className="text-xl font-semibold">{t("projectView.importProject")}</h2>
        <p className="mt-2 break-words text-sm text-muted-foreground">
          {t("projectView.importFiles", { files: paths.map(fileName).join(", ") })}
        </p>
        <label className="mt-4 block text-sm font-medium" htmlFor="import-project-name">
          {t("projectView.projectName")}
        </label>
        <input
          id="import-project-name"
          autoFocus
          className="mt-1 w-full rounded-md border bg-background px-3 py-2 text-foreground"
          placeholder={t("projectView.namePlaceholder")}
          value={name}
          onChange={(event) => setName(event.target.value)}
          onKeyDown={(event) => {
            if (importing) return;
            if (event.key === "Escape") onCancel();
            if (event.key === "Enter") {
              // Also with a blank name, which the disabled button would not submit: that closes the dialog.
              event.preventDefault();
              onContinue(name);
            }
          }}
        />
        <div className="mt-6 flex justify-end gap-2">
          <button
            type="button"
            className="rounded-md border px-4 py-2 hover:bg-accent disabled:opacity-50"
            disabled={importing}
            onClick={onCancel}
          >
            {t("projectView.cancel")}
          </button>
          <button
            type="submit"
            className="rounded-md bg-primary px-4 py-2 font-medium text-primary-foreground hover:opacity-90 disabled:opacity-50"
            disabled={blank || importing}
          >
            {t("projectView.continue")}
          </button>
        </div>
      </form>
    </div>
  );
}
