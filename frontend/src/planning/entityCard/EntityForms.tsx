// SPDX-License-Identifier: MIT
// The entity card's three forms: a character, a location and an object, shown or edited field by field.

import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";

import type { PlanningCharacter, PlanningLocation } from "@/stores/planningStore";

import { traitsList, traitsText, type EditedEntity, type EntityKind } from "./entityCardModel";

export interface FormProps {
  kind: EntityKind;
  edited: EditedEntity;
  editing: boolean;
  onChange: (changes: EditedEntity) => void;
  characters: readonly PlanningCharacter[];
  locations: readonly PlanningLocation[];
  /** The "Enhance with AI" buttons of the character form, outside editing. */
  enhance: (field: "physical_description" | "personality_traits") => void;
  enhancing: string | null;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

interface FieldProps {
  label: string;
  field: string;
  placeholder: string;
  multiline?: boolean;
  action?: ReactNode;
  form: FormProps;
}

function Field({ label, field, placeholder, multiline, action, form }: FieldProps) {
  const { t } = useTranslation();
  const value = text(form.edited[field]);
  const id = `entity-${field}`;
  const Input = multiline ? "textarea" : "input";
  return (
    <div className="space-y-1">
      <div className="flex items-center justify-between">
        <label htmlFor={id} className="text-xs font-medium uppercase text-muted-foreground">
          {label}
        </label>
        {action}
      </div>
      {form.editing ? (
        <Input
          id={id}
          className="w-full rounded border px-2 py-1 text-sm"
          value={value}
          placeholder={placeholder}
          onChange={(event) => form.onChange({ [field]: event.target.value })}
        />
      ) : (
        <p id={id} data-field={field} className="whitespace-pre-wrap text-sm">
          {value || <span className="text-muted-foreground">{t("entityCard.notSet")}</span>}
        </p>
      )}
    </div>
  );
}

/** A value the basic info repeats from a field above, never edited here. */
function Summary({ label, value }: { label: string; value: string }) {
  const { t } = useTranslation();
  return (
    <div className="space-y-1">
      <p className="text-xs font-medium uppercase text-muted-foreground">{label}</p>
      <p className="text-sm">
        {value || <span className="text-muted-foreground">{t("entityCard.notSet")}</span>}
      </p>
    </div>
  );
}

function EnhanceButton({
  form,
  field,
}: {
  form: FormProps;
  field: "physical_description" | "personality_traits";
}) {
  const { t } = useTranslation();
  if (form.editing) return null;
  return (
    <button
      type="button"
      data-enhance={field}
      className="text-xs text-primary"
      disabled={form.enhancing !== null}
      onClick={() => form.enhance(field)}
    >
      {form.enhancing === field ? t("entityCard.enhancing") : t("entityCard.enhance")}
    </button>
  );
}

function Traits({ form }: { form: FormProps }) {
  const { t } = useTranslation();
  const traits = form.edited.personality_traits;
  return (
    <div className="space-y-1">
      <div className="flex items-center justify-between">
        <label
          htmlFor="entity-personality_traits"
          className="text-xs font-medium uppercase text-muted-foreground"
        >
          {t("entityCard.personalityTraits")}
        </label>
        <EnhanceButton form={form} field="personality_traits" />
      </div>
      {form.editing ? (
        <input
          id="entity-personality_traits"
          className="w-full rounded border px-2 py-1 text-sm"
          value={typeof traits === "string" ? traits : traitsText(traits)}
          placeholder={t("entityCard.traitsPlaceholder")}
          onChange={(event) => form.onChange({ personality_traits: event.target.value })}
        />
      ) : traitsList(traits).length > 0 ? (
        <ul className="flex flex-wrap gap-1" data-field="personality_traits">
          {traitsList(traits).map((trait) => (
            <li key={trait} className="rounded-full bg-muted px-2 py-0.5 text-xs">
              {trait}
            </li>
          ))}
        </ul>
      ) : (
        <p className="text-sm text-muted-foreground">{t("entityCard.noTraits")}</p>
      )}
    </div>
  );
}

function CharacterForm({ form }: { form: FormProps }) {
  const { t } = useTranslation();
  const field = (name: string, label: string, placeholder: string, multiline = true) => (
    <Field form={form} field={name} label={t(label)} placeholder={t(placeholder)} multiline={multiline} />
  );
  return (
    <>
      {field("name", "entityCard.name", "entityCard.namePlaceholder", false)}
      {field("role", "entityCard.role", "entityCard.rolePlaceholder", false)}
      {field("description", "entityCard.description", "entityCard.descriptionPlaceholder")}
      <h3 className="text-sm font-semibold">{t("entityCard.basicInfo")}</h3>
      <div className="grid grid-cols-2 gap-2">
        <Summary label={t("entityCard.fullName")} value={text(form.edited.name)} />
        <Summary label={t("entityCard.role")} value={text(form.edited.role)} />
        {form.editing && field("age", "entityCard.age", "entityCard.agePlaceholder", false)}
        {form.editing &&
          field("birthplace", "entityCard.birthplace", "entityCard.birthplacePlaceholder", false)}
      </div>
      <Field
        form={form}
        field="physical_description"
        label={t("entityCard.physicalAttributes")}
        placeholder={t("entityCard.physicalPlaceholder")}
        multiline
        action={<EnhanceButton form={form} field="physical_description" />}
      />
      <Traits form={form} />
      {field("background", "entityCard.background", "entityCard.backgroundPlaceholder")}
      {field("motivations", "entityCard.motivations", "entityCard.motivationsPlaceholder")}
      {field("character_arc", "entityCard.characterArc", "entityCard.characterArcPlaceholder")}
      {form.editing && field("notes", "entityCard.notes", "entityCard.notesPlaceholder")}
    </>
  );
}

/** A text field of a form: its key, its label and its placeholder under "entityCard". */
type TextField = readonly [field: string, label: string, placeholder: string];

const LOCATION_FIELDS: readonly TextField[] = [
  ["description", "description", "descriptionPlaceholder"],
  ["geography", "geography", "geographyPlaceholder"],
  ["culture", "culture", "culturePlaceholder"],
  ["history", "history", "historyPlaceholder"],
  ["significance", "significance", "significancePlaceholder"],
];

const OBJECT_FIELDS: readonly TextField[] = [
  ["description", "description", "descriptionPlaceholder"],
  ["properties", "properties", "propertiesPlaceholder"],
  ["history", "history", "historyPlaceholder"],
  ["significance", "significance", "significancePlaceholder"],
];

/** The location and object forms: name, a type kept under the record's key and "type", then texts. */
function PlaceOrThingForm({
  form,
  typeField,
  typePlaceholder,
  fields,
}: {
  form: FormProps;
  typeField: "location_type" | "item_type";
  typePlaceholder: string;
  fields: readonly TextField[];
}) {
  const { t } = useTranslation();
  // The type goes to both keys: the record's own and the one the planning store takes.
  const typeForm = {
    ...form,
    onChange: (changes: EditedEntity) => form.onChange({ ...changes, type: changes[typeField] }),
  };
  return (
    <>
      <Field
        form={form}
        field="name"
        label={t("entityCard.name")}
        placeholder={t("entityCard.namePlaceholder")}
      />
      <Field
        form={typeForm}
        field={typeField}
        label={t("entityCard.type")}
        placeholder={t(typePlaceholder)}
      />
      {fields.map(([field, label, placeholder]) => (
        <Field
          key={field}
          form={form}
          field={field}
          label={t(`entityCard.${label}`)}
          placeholder={t(`entityCard.${placeholder}`)}
          multiline
        />
      ))}
    </>
  );
}

function Choice({
  form,
  field,
  label,
  entries,
}: {
  form: FormProps;
  field: string;
  label: string;
  entries: readonly { id: string; name: string }[];
}) {
  const { t } = useTranslation();
  const chosen = text(form.edited[field]);
  const id = `entity-${field}`;
  return (
    <div className="space-y-1">
      <label htmlFor={id} className="text-xs font-medium uppercase text-muted-foreground">
        {label}
      </label>
      {form.editing ? (
        <select
          id={id}
          className="w-full rounded border px-2 py-1 text-sm"
          value={chosen}
          onChange={(event) =>
            form.onChange({ [field]: event.target.value === "" ? null : event.target.value })
          }
        >
          <option value="">{t("entityCard.none")}</option>
          {entries.map((entry) => (
            <option key={entry.id} value={entry.id}>
              {entry.name}
            </option>
          ))}
        </select>
      ) : (
        <p id={id} data-field={field} className="text-sm">
          {entries.find((entry) => entry.id === chosen)?.name ?? t("entityCard.unknown")}
        </p>
      )}
    </div>
  );
}

function ObjectForm({ form }: { form: FormProps }) {
  const { t } = useTranslation();
  return (
    <>
      <PlaceOrThingForm
        form={form}
        typeField="item_type"
        typePlaceholder="entityCard.objectTypePlaceholder"
        fields={OBJECT_FIELDS}
      />
      <Choice
        form={form}
        field="owner_character_id"
        label={t("entityCard.owner")}
        entries={form.characters}
      />
      <Choice form={form} field="location_id" label={t("entityCard.location")} entries={form.locations} />
    </>
  );
}

export function EntityForm({ form }: { form: FormProps }) {
  if (form.kind === "character") return <CharacterForm form={form} />;
  if (form.kind === "location") {
    return (
      <PlaceOrThingForm
        form={form}
        typeField="location_type"
        typePlaceholder="entityCard.locationTypePlaceholder"
        fields={LOCATION_FIELDS}
      />
    );
  }
  return <ObjectForm form={form} />;
}
