// SPDX-License-Identifier: MIT
// The agent mode's question before drafting: what should happen next, if anything.

import { useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";

interface AgentDraftDialogProps {
  onGenerate: (instruction: string) => void;
  onCancel: () => void;
}

export function AgentDraftDialog({ onGenerate, onCancel }: AgentDraftDialogProps) {
  const { t } = useTranslation();
  const [instruction, setInstruction] = useState("");
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === "Enter" && (event.metaKey || event.ctrlKey)) {
      event.preventDefault();
      onGenerate(instruction);
    } else if (event.key === "Escape") {
      event.preventDefault();
      onCancel();
    }
  };
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40" role="presentation">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="agent-draft-title"
        className="w-[32rem] rounded-lg border bg-background p-5 shadow-xl"
        data-agent-draft-dialog
      >
        <h2 id="agent-draft-title" className="mb-2 font-semibold">
          {t("autocompletePlugin.agentTitle")}
        </h2>
        <p className="mb-3 text-sm text-muted-foreground">{t("autocompletePlugin.agentDescription")}</p>
        <textarea
          autoFocus
          rows={4}
          className="mb-4 w-full rounded-md border bg-background p-2 text-sm"
          aria-label={t("autocompletePlugin.agentTitle")}
          placeholder={t("autocompletePlugin.agentPlaceholder")}
          value={instruction}
          onChange={(event) => setInstruction(event.target.value)}
          onKeyDown={onKeyDown}
        />
        <div className="flex justify-end gap-2">
          <button type="button" className="rounded-md border px-3 py-1.5 text-sm" onClick={onCancel}>
            {t("autocompletePlugin.cancel")}
          </button>
          <button
            type="button"
            className="rounded-md bg-primary px-3 py-1.5 text-sm text-primary-foreground"
            onClick={() => onGenerate(instruction)}
          >
            {t("autocompletePlugin.generate")}
          </button>
        </div>
      </div>
    </div>
  );
}
