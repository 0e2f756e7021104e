// SPDX-License-Identifier: MIT
// The composer's attachments: the files chosen from the project's exports folder, each removable, and the
// picker that lists that folder newest first.

import { Trash2 } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import { errorText } from "@/api/errors";
import type { EmailAttachment } from "@/api/records";

import { exportedFiles } from "./emailQuery";

type Picker =
  | { state: "closed" }
  | { state: "loading" }
  | { state: "listed"; files: EmailAttachment[] }
  | { state: "failed"; error: string };

function ExportsPicker({ picker, onPick }: { picker: Picker; onPick: (file: EmailAttachment) => void }) {
  const { t } = useTranslation();
  if (picker.state === "closed") return null;
  if (picker.state === "loading")
    return <p className="text-muted-foreground">{t("emailComposer.exportsLoading")}</p>;
  if (picker.state === "failed") {
    return (
      <p role="alert" className="text-red-600">
        {t("emailComposer.exportsUnreadable", { error: picker.error })}
      </p>
    );
  }
  if (picker.files.length === 0) {
    return <p className="text-muted-foreground">{t("emailComposer.noExports")}</p>;
  }
  return (
    <ul
      className="max-h-40 space-y-1 overflow-y-auto rounded-md border p-1"
      aria-label={t("emailComposer.exportedFiles")}
      data-testid="email-exports"
    >
      {picker.files.map((file) => (
        <li key={file.file_path}>
          <button
            type="button"
            className="w-full rounded px-2 py-1 text-left hover:bg-accent"
            onClick={() => onPick(file)}
          >
            {file.filename}
          </button>
        </li>
      ))}
    </ul>
  );
}

interface EmailAttachmentsProps {
  attachments: EmailAttachment[];
  onChange: (attachments: EmailAttachment[]) => void;
}

export function EmailAttachments({ attachments, onChange }: EmailAttachmentsProps) {
  const { t } = useTranslation();
  const [picker, setPicker] = useState<Picker>({ state: "closed" });

  const togglePicker = async () => {
    if (picker.state !== "closed") {
      setPicker({ state: "closed" });
      return;
    }
    setPicker({ state: "loading" });
    try {
      setPicker({ state: "listed", files: await exportedFiles() });
    } catch (error) {
      console.error("Failed to list the exports folder:", error);
      setPicker({ state: "failed", error: errorText(error) });
    }
  };
  const pick = (file: EmailAttachment) => {
    onChange([...attachments, file]);
    setPicker({ state: "closed" });
  };

  return (
    <section className="space-y-2 text-sm">
      <div className="flex items-center justify-between">
        <h3 className="font-medium">{t("emailComposer.attachments")}</h3>
        <button
          type="button"
          className="rounded-md border px-2 py-1 hover:bg-accent"
          aria-expanded={picker.state !== "closed"}
          onClick={() => void togglePicker()}
        >
          {t("emailComposer.addFromExports")}
        </button>
      </div>
      <ExportsPicker picker={picker} onPick={pick} />
      {attachments.length === 0 ? (
        <p className="text-muted-foreground">{t("emailComposer.noAttachments")}</p>
      ) : (
        <ul className="space-y-1" data-testid="email-attachments">
          {attachments.map((attachment, position) => (
            <li key={position} className="flex items-center justify-between rounded-md border px-2 py-1">
              {attachment.filename}
              <button
                type="button"
                aria-label={t("emailComposer.removeAttachment", { name: attachment.filename })}
                title={t("emailComposer.removeAttachment", { name: attachment.filename })}
                className="rounded p-1 hover:bg-accent"
                onClick={() => onChange(attachments.filter((_, index) => index !== position))}
              >
                <Trash2 className="h-4 w-4" aria-hidden />
              </button>
            </li>
          ))}
        </ul>
      )}
      <p className="text-xs text-muted-foreground">{t("emailComposer.attachmentsNote")}</p>
    </section>
  );
}
