// SPDX-License-Identifier: MIT
// The scene card's detail editor beside the board. It edits a copy of the card: any change shows "Save",
// which sends the copy; closing drops unsaved changes.

import { Check, X } from "lucide-react";
import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";

import type { SceneCard } from "@/api/records";

import { logFailure } from "../shared/logFailure";
import { sceneCardColors, SceneStatuses, statusOf } from "./sceneCards";

interface SceneCardEditorProps {
  card: SceneCard;
  onSave: (draft: SceneCard) => Promise<void>;
  onClose: () => void;
}

type TextField = "title" | "summary" | "purpose" | "conflict" | "outcome" | "mood" | "time_of_day" | "notes";

/** The text fields in the editor's order around status and colour, with their "sceneCard" keys. */
const leadingFields: readonly { field: TextField; key: string; multiline?: boolean }[] = [
  { field: "title", key: "title" },
  { field: "summary", key: "summary", multiline: true },
  { field: "purpose", key: "purpose", multiline: true },
  { field: "conflict", key: "conflict", multiline: true },
  { field: "outcome", key: "outcome", multiline: true },
];
const trailingFields: readonly { field: TextField; key: string; multiline?: boolean }[] = [
  { field: "mood", key: "mood" },
  { field: "time_of_day", key: "timeOfDay" },
  { field: "notes", key: "notes", multiline: true },
];

const inputClass = "w-full rounded-md border bg-background px-2 py-1 text-sm";

function Labelled({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-xs font-medium">
      {label}
      {children}
    </label>
  );
}

export function SceneCardEditor({ card, onSave, onClose }: SceneCardEditorProps) {
  const { t } = useTranslation();
  const [draft, setDraft] = useState(card);
  const [dirty, setDirty] = useState(false);

  const change = (fields: Partial<SceneCard>) => {
    setDraft((old) => ({ ...old, ...fields }));
    setDirty(true);
  };

  const save = async () => {
    await onSave(draft);
    setDirty(false);
  };

  const textField = ({ field, key, multiline }: (typeof leadingFields)[number]) => {
    const props = {
      className: inputClass,
      placeholder: t(`sceneCard.${key}Placeholder`),
      value: draft[field] ?? "",
      onChange: (event: { target: { value: string } }) => change({ [field]: event.target.value }),
    };
    return (
      <Labelled key={field} label={t(`sceneCard.${key}`)}>
        {multiline ? <textarea rows={2} {...props} /> : <input {...props} />}
      </Labelled>
    );
  };

  return (
    <aside
      className="flex w-80 shrink-0 flex-col border-l"
      data-testid="scene-card-editor"
      data-card-id={card.id}
    >
      <header className="flex items-center justify-between border-b px-3 py-3">
        <h3 className="text-sm font-semibold">{t("sceneCard.details")}</h3>
        <div className="flex gap-1">
          {dirty && (
            <button
              type="button"
              className="rounded-md bg-primary px-2 py-1 text-xs font-medium text-primary-foreground hover:opacity-90"
              onClick={() => logFailure(save(), "Failed to save scene card:")}
            >
              {t("sceneCard.save")}
            </button>
          )}
          <button
            type="button"
            title={t("sceneCard.close")}
            aria-label={t("sceneCard.close")}
            className="rounded p-1 hover:bg-accent"
            onClick={onClose}
          >
            <X className="h-4 w-4" aria-hidden />
          </button>
        </div>
      </header>
      <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto p-3">
        {leadingFields.map(textField)}
        <Labelled label={t("sceneCard.status")}>
          <select
            className={inputClass}
            value={statusOf(draft)}
            onChange={(event) => change({ status: event.target.value })}
          >
            {SceneStatuses.map((status) => (
              <option key={status} value={status}>
                {t(`sceneCard.statuses.${status}`)}
              </option>
            ))}
          </select>
        </Labelled>
        <fieldset className="flex flex-col gap-1 text-xs font-medium">
          <legend className="mb-1">{t("sceneCard.color")}</legend>
          <div className="flex flex-wrap gap-2">
            {sceneCardColors.map((color) => {
              const chosen = (draft.color ?? null) === color.value;
              return (
                <button
                  key={color.title}
                  type="button"
                  title={t(color.title)}
                  aria-label={t(color.title)}
                  aria-pressed={chosen}
                  className="flex h-7 w-7 items-center justify-center rounded-full border-2"
                  style={{ backgroundColor: color.value ?? "transparent" }}
                  onClick={() => change({ color: color.value })}
                >
                  {chosen && <Check className={`h-4 w-4 ${color.value ? "text-white" : ""}`} aria-hidden />}
                </button>
              );
            })}
          </div>
        </fieldset>
        {trailingFields.map(textField)}
      </div>
    </aside>
  );
}
