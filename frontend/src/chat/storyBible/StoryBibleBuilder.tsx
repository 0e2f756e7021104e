// SPDX-License-Identifier: MIT
// The structured story bible builder: seven folding sections whose entries assemble into Markdown on save.
// The form is held by the caller so that it stays as entered while the panel stays open.

import { ChevronDown, ChevronRight, Plus, Trash2 } from "lucide-react";
import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";

import {
  emptyCharacter,
  emptyLocation,
  emptyTheme,
  type BuilderForm,
  type CharacterEntry,
  type LocationEntry,
  type ThemeEntry,
} from "./builderForm";
import { Modal } from "./Modal";

type SectionId = "characters" | "plot" | "timeline" | "locations" | "themes" | "tone" | "notes";

const fieldClass = "w-full rounded border border-gray-300 px-2 py-1 text-sm";

function Section({
  title,
  open,
  onToggle,
  children,
}: {
  title: string;
  open: boolean;
  onToggle: () => void;
  children: ReactNode;
}) {
  const Chevron = open ? ChevronDown : ChevronRight;
  return (
    <section className="rounded border border-gray-200" data-builder-section>
      <button
        type="button"
        aria-expanded={open}
        onClick={onToggle}
        className="flex w-full items-center gap-1 px-3 py-2 text-sm font-semibold"
      >
        <Chevron className="h-4 w-4" aria-hidden />
        {title}
      </button>
      {open && <div className="space-y-2 px-3 pb-3">{children}</div>}
    </section>
  );
}

function Field({
  label,
  value,
  onChange,
  multiline = false,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  multiline?: boolean;
}) {
  return multiline ? (
    <textarea
      aria-label={label}
      placeholder={label}
      value={value}
      rows={3}
      onChange={(event) => onChange(event.target.value)}
      className={fieldClass}
    />
  ) : (
    <input
      aria-label={label}
      placeholder={label}
      value={value}
      onChange={(event) => onChange(event.target.value)}
      className={fieldClass}
    />
  );
}

function RemoveButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button type="button" aria-label={label} title={label} onClick={onClick} className="p-1 text-gray-500">
      <Trash2 className="h-4 w-4" aria-hidden />
    </button>
  );
}

function AddButton({ label, onClick }: { label: string; onClick: () => void }) {
  return (
    <button type="button" onClick={onClick} className="flex items-center gap-1 text-sm text-indigo-600">
      <Plus className="h-4 w-4" aria-hidden />
      {label}
    </button>
  );
}

/** Editing one list of the form: change, remove and add entries. */
function listEditing<T>(list: T[], write: (next: T[]) => void) {
  return {
    change: (index: number, entry: T) => write(list.map((old, at) => (at === index ? entry : old))),
    remove: (index: number) => write(list.filter((_, at) => at !== index)),
    add: (entry: T) => write([...list, entry]),
  };
}

export interface StoryBibleBuilderProps {
  form: BuilderForm;
  onChange: (form: BuilderForm) => void;
  onSave: () => void;
  onCancel: () => void;
}

export function StoryBibleBuilder({ form, onChange, onSave, onCancel }: StoryBibleBuilderProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState<Set<SectionId>>(() => new Set(["characters"]));
  const toggle = (id: SectionId) =>
    setOpen((current) => {
      const next = new Set(current);
      if (!next.delete(id)) next.add(id);
      return next;
    });
  const text = (key: keyof BuilderForm) => (value: string) => onChange({ ...form, [key]: value });
  const characters = listEditing(form.characters, (list) => onChange({ ...form, characters: list }));
  const subplots = listEditing(form.subplots, (list) => onChange({ ...form, subplots: list }));
  const locations = listEditing(form.locations, (list) => onChange({ ...form, locations: list }));
  const themes = listEditing(form.themes, (list) => onChange({ ...form, themes: list }));
  const section = (id: SectionId, title: string, children: ReactNode) => (
    <Section title={title} open={open.has(id)} onToggle={() => toggle(id)}>
      {children}
    </Section>
  );

  const character = (entry: CharacterEntry, index: number) => {
    const set = (key: keyof CharacterEntry) => (value: string) =>
      characters.change(index, { ...entry, [key]: value });
    return (
      <div key={index} className="space-y-1 rounded bg-gray-50 p-2" data-builder-character>
        <div className="flex gap-1">
          <Field label={t("storyBibleBuilder.characterName")} value={entry.name} onChange={set("name")} />
          {form.characters.length > 1 && (
            <RemoveButton
              label={t("storyBibleBuilder.removeCharacter")}
              onClick={() => characters.remove(index)}
            />
          )}
        </div>
        <Field
          label={t("storyBibleBuilder.characterDescription")}
          value={entry.description}
          onChange={set("description")}
          multiline
        />
        <Field label={t("storyBibleBuilder.traits")} value={entry.traits} onChange={set("traits")} />
        <Field
          label={t("storyBibleBuilder.relationships")}
          value={entry.relationships}
          onChange={set("relationships")}
        />
        <Field label={t("storyBibleBuilder.arc")} value={entry.arc} onChange={set("arc")} multiline />
      </div>
    );
  };

  const location = (entry: LocationEntry, index: number) => {
    const set = (key: keyof LocationEntry) => (value: string) =>
      locations.change(index, { ...entry, [key]: value });
    return (
      <div key={index} className="space-y-1 rounded bg-gray-50 p-2">
        <div className="flex gap-1">
          <Field label={t("storyBibleBuilder.locationName")} value={entry.name} onChange={set("name")} />
          <RemoveButton
            label={t("storyBibleBuilder.removeLocation")}
            onClick={() => locations.remove(index)}
          />
        </div>
        <Field
          label={t("storyBibleBuilder.locationDescription")}
          value={entry.description}
          onChange={set("description")}
          multiline
        />
        <Field
          label={t("storyBibleBuilder.significance")}
          value={entry.significance}
          onChange={set("significance")}
        />
      </div>
    );
  };

  const theme = (entry: ThemeEntry, index: number) => {
    const set = (key: keyof ThemeEntry) => (value: string) =>
      themes.change(index, { ...entry, [key]: value });
    return (
      <div key={index} className="space-y-1 rounded bg-gray-50 p-2">
        <div className="flex gap-1">
          <Field label={t("storyBibleBuilder.themeName")} value={entry.name} onChange={set("name")} />
          <RemoveButton label={t("storyBibleBuilder.removeTheme")} onClick={() => themes.remove(index)} />
        </div>
        <Field
          label={t("storyBibleBuilder.themeDescription")}
          value={entry.description}
          onChange={set("description")}
          multiline
        />
      </div>
    );
  };

  return (
    <Modal
      title={t("storyBibleBuilder.title")}
      subtitle={t("storyBibleBuilder.subtitle")}
      closeLabel={t("storyBibleBuilder.cancel")}
      onClose={onCancel}
      className="h-[85vh] w-[90vw] max-w-[48rem]"
      footer={
        <>
          <button type="button" onClick={onCancel} className="rounded bg-gray-100 px-3 py-1 text-sm">
            {t("storyBibleBuilder.cancel")}
          </button>
          <button
            type="button"
            onClick={onSave}
            className="rounded bg-indigo-600 px-3 py-1 text-sm text-white"
          >
            {t("storyBibleBuilder.save")}
          </button>
        </>
      }
    >
      <div className="space-y-2">
        {section(
          "characters",
          t("storyBibleBuilder.characters"),
          <>
            {form.characters.map(character)}
            <AddButton
              label={t("storyBibleBuilder.addCharacter")}
              onClick={() => characters.add(emptyCharacter())}
            />
          </>,
        )}
        {section(
          "plot",
          t("storyBibleBuilder.plot"),
          <>
            <Field
              label={t("storyBibleBuilder.plotPlaceholder")}
              value={form.plotSummary}
              onChange={text("plotSummary")}
              multiline
            />
            <div className="text-xs font-semibold">{t("storyBibleBuilder.subplots")}</div>
            {form.subplots.map((entry, index) => (
              <div key={index} className="flex gap-1">
                <Field
                  label={t("storyBibleBuilder.subplot", { number: index + 1 })}
                  value={entry}
                  onChange={(value) => subplots.change(index, value)}
                />
                <RemoveButton
                  label={t("storyBibleBuilder.removeSubplot")}
                  onClick={() => subplots.remove(index)}
                />
              </div>
            ))}
            <AddButton label={t("storyBibleBuilder.addSubplot")} onClick={() => subplots.add("")} />
          </>,
        )}
        {section(
          "timeline",
          t("storyBibleBuilder.timeline"),
          <Field
            label={t("storyBibleBuilder.timelinePlaceholder")}
            value={form.timeline}
            onChange={text("timeline")}
            multiline
          />,
        )}
        {section(
          "locations",
          t("storyBibleBuilder.locations"),
          <>
            {form.locations.map(location)}
            <AddButton
              label={t("storyBibleBuilder.addLocation")}
              onClick={() => locations.add(emptyLocation())}
            />
            <div className="text-xs font-semibold">{t("storyBibleBuilder.worldBuilding")}</div>
            <Field
              label={t("storyBibleBuilder.worldBuildingPlaceholder")}
              value={form.worldBuilding}
              onChange={text("worldBuilding")}
              multiline
            />
          </>,
        )}
        {section(
          "themes",
          t("storyBibleBuilder.themes"),
          <>
            {form.themes.map(theme)}
            <AddButton label={t("storyBibleBuilder.addTheme")} onClick={() => themes.add(emptyTheme())} />
          </>,
        )}
        {section(
          "tone",
          t("storyBibleBuilder.tone"),
          <Field
            label={t("storyBibleBuilder.tonePlaceholder")}
            value={form.toneAndStyle}
            onChange={text("toneAndStyle")}
            multiline
          />,
        )}
        {section(
          "notes",
          t("storyBibleBuilder.notes"),
          <Field
            label={t("storyBibleBuilder.notesPlaceholder")}
            value={form.additionalNotes}
            onChange={text("additionalNotes")}
            multiline
          />,
        )}
      </div>
    </Modal>
  );
}
