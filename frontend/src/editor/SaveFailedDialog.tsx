// SPDX-License-Identifier: MIT
// Asks the writer what to do with text that could not be saved before leaving the document or closing
// the window: try again, keep editing, or give the edits up.

import { AlertTriangle } from "lucide-react";
import { useTranslation } from "react-i18next";

import { useEditorStore } from "@/stores/editorStore";

export function SaveFailedDialog() {
  const { t } = useTranslation();
  const prompt = useEditorStore((state) => state.saveFailurePrompt);
  const answer = useEditorStore((state) => state.answerSaveFailure);
  if (!prompt) return null;
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40" role="presentation">
      <div
        role="alertdialog"
        aria-labelledby="save-failed-title"
        aria-describedby="save-failed-message"
        className="w-[28rem] rounded-lg border bg-background p-5 shadow-xl"
      >
        <h2 id="save-failed-title" className="mb-2 flex items-center gap-2 font-semibold">
          <AlertTriangle className="h-5 w-5 text-amber-500" aria-hidden />
          {t("editor.saveFailedTitle")}
        </h2>
        <p id="save-failed-message" className="mb-4 text-sm">
          {t("editor.saveFailedMessage", { error: prompt.error })}
        </p>
        <div className="flex justify-end gap-2">
          <button
            type="button"
            className="rounded-md border px-3 py-1.5 text-sm"
            onClick={() => answer("discard")}
          >
            {t("editor.discardChanges")}
          </button>
          <button
            type="button"
            className="rounded-md border px-3 py-1.5 text-sm"
            onClick={() => answer("keep")}
          >
            {t("editor.keepEditing")}
          </button>
          <button
            type="button"
            autoFocus
            className="rounded-md bg-primary px-3 py-1.5 text-sm text-primary-foreground"
            onClick={() => answer("retry")}
          >
            {t("editor.retrySave")}
          </button>
        </div>
      </div>
    </div>
  );
}
