// SPDX-License-Identifier: MIT
// The selected character of the character database: name, role, portrait and six text fields. "Edit" turns
// the fields into text areas; each one is saved alone when it loses focus (the store keeps the others).

import { useState } from "react";
import { useTranslation } from "react-i18next";

import { errorText } from "@/api/errors";
import { dialog } from "@/bridge";
import { usePlanningStore, type PlanningCharacter } from "@/stores/planningStore";

import { CharacterPortrait } from "./CharacterPortrait";
import { RoleBadge } from "./RoleBadge";

type TextField =
  "description" | "physical_description" | "background" | "motivations" | "character_arc" | "notes";

/** The fields in order, with the key of their label; placeholders and empty texts follow the same key. */
const FIELDS: readonly [TextField, string][] = [
  ["description", "description"],
  ["physical_description", "physicalDescription"],
  ["background", "background"],
  ["motivations", "motivations"],
  ["character_arc", "characterArc"],
  ["notes", "notes"],
];

interface CharacterDetailProps {
  character: PlanningCharacter;
  projectId: string;
}

export function CharacterDetail({ character, projectId }: CharacterDetailProps) {
  const { t } = useTranslation();
  const [editing, setEditing] = useState(false);

  const saveField = async (field: TextField, value: string) => {
    if (value === (character[field] ?? "")) return;
    try {
      await usePlanningStore.getState().updateCharacter(character.id, projectId, { [field]: value });
    } catch (failure) {
      await dialog.message(t("characterDb.saveFailed", { message: errorText(failure) }));
    }
  };

  return (
    <section className="min-w-0 flex-1 space-y-4 overflow-y-auto p-4" data-testid="character-detail">
      <header className="flex items-start justify-between gap-2">
        <div>
          <h2 className="text-lg font-semibold">{character.name}</h2>
          {character.role && <RoleBadge role={character.role} />}
        </div>
        <button
          type="button"
          className="rounded-md border px-3 py-1 text-sm hover:bg-accent"
          onClick={() => setEditing((on) => !on)}
        >
          {editing ? t("characterDb.done") : t("characterDb.edit")}
        </button>
      </header>
      <CharacterPortrait character={character} projectId={projectId} />
      {FIELDS.map(([field, key]) => (
        <div key={field} className="space-y-1">
          <label
            htmlFor={`character-${field}`}
            className="text-xs font-medium uppercase text-muted-foreground"
          >
            {t(`characterDb.${key}`)}
          </label>
          {editing ? (
            <textarea
              id={`character-${field}`}
              className="w-full rounded border px-2 py-1 text-sm"
              rows={3}
              defaultValue={character[field] ?? ""}
              placeholder={t(`characterDb.${key}Placeholder`)}
              onBlur={(event) => void saveField(field, event.target.value)}
            />
          ) : (
            <p id={`character-${field}`} data-field={field} className="whitespace-pre-wrap text-sm">
              {character[field] || (
                <span className="text-muted-foreground">{t(`characterDb.${key}Empty`)}</span>
              )}
            </p>
          )}
        </div>
      ))}
    </section>
  );
}
