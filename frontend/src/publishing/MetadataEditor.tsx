// SPDX-License-Identifier: MIT
// The book metadata form: loaded for the open project, saved only when asked.

import { Save } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import type { BookMetadata } from "@/api/records";
import { useProjectStore } from "@/stores/projectStore";

import {
  ageRatingChoices,
  CATEGORY_LIMIT,
  DESCRIPTION_GUIDE,
  defaultMetadata,
  genreChoices,
  KEYWORD_LIMIT,
  languageChoices,
  type Choice,
} from "./bookMetadata";
import { ChipList } from "./ChipList";
import { readBookMetadata, writeBookMetadata } from "./metadataStore";
import { Card, Field, FIELD, ToolPage } from "./toolLayout";

function Select(props: {
  value: string;
  choices: readonly Choice[];
  onChange: (value: string) => void;
  demoId?: string;
}) {
  const { t } = useTranslation();
  return (
    <select
      className={FIELD}
      value={props.value}
      data-demo-id={props.demoId}
      onChange={(event) => props.onChange(event.target.value)}
    >
      {props.choices.map((choice) => (
        <option key={choice.value} value={choice.value}>
          {t(choice.title)}
        </option>
      ))}
    </select>
  );
}

/**
 * The form of the open project: its stored record, or the defaults while there is none. It starts from the
 * defaults, so its owner mounts it afresh (keyed by the project) when the project changes. Until the read
 * has answered (`loaded`) the form takes no edits and no save: a late record would replace what was typed,
 * and a save would replace the stored record with the defaults.
 */
function useMetadataForm(projectId: string) {
  const project = useProjectStore((state) => state.currentProject);
  const [metadata, setMetadata] = useState<BookMetadata>(() => defaultMetadata(project?.name ?? null));
  const [storedUnreadable, setStoredUnreadable] = useState(false);
  const [loaded, setLoaded] = useState(false);

  useEffect(() => {
    let current = true;
    void readBookMetadata(useProjectStore.getState().currentProject).then((read) => {
      if (!current) return;
      if (read.kind === "record") setMetadata(read.record);
      setStoredUnreadable(read.kind === "failed");
      setLoaded(true);
    });
    return () => {
      current = false;
    };
  }, [projectId]);

  const update = <K extends keyof BookMetadata>(key: K, value: BookMetadata[K]) =>
    setMetadata((form) => ({ ...form, [key]: value }));
  const save = async () => {
    if (await writeBookMetadata(project, metadata, storedUnreadable)) setStoredUnreadable(false);
  };
  return { metadata, loaded, update, save };
}

export function MetadataEditor({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const { metadata, loaded, update, save } = useMetadataForm(projectId);
  const [saving, setSaving] = useState(false);

  const text = (
    key: keyof BookMetadata,
    extra: { placeholder?: string; maxLength?: number; demoId?: string } = {},
  ) => (
    <input
      type="text"
      className={FIELD}
      value={metadata[key] as string}
      placeholder={extra.placeholder}
      maxLength={extra.maxLength}
      data-demo-id={extra.demoId}
      onChange={(event) => update(key, event.target.value)}
    />
  );

  const onSave = async () => {
    setSaving(true);
    try {
      await save();
    } finally {
      setSaving(false);
    }
  };

  return (
    <ToolPage
      testId="metadata-editor"
      width="max-w-3xl"
      title={t("metadataEditor.title")}
      subtitle={t("metadataEditor.subtitle")}
      action={
        <button
          type="button"
          data-demo-id="metadata-save"
          disabled={saving || !loaded}
          className="flex shrink-0 items-center gap-2 rounded-md bg-primary px-4 py-2 text-sm text-primary-foreground disabled:opacity-50"
          onClick={() => void onSave()}
        >
          <Save className="h-4 w-4" aria-hidden />
          {saving ? t("metadataEditor.saving") : t("metadataEditor.save")}
        </button>
      }
    >
      <fieldset disabled={!loaded} className="min-w-0 space-y-4">
        <Card title={t("metadataEditor.basicInfo")}>
          <Field label={t("metadataEditor.bookTitle")}>{text("title", { demoId: "metadata-title" })}</Field>
          <Field label={t("metadataEditor.bookSubtitle")}>{text("subtitle")}</Field>
          <div className="grid grid-cols-2 gap-3">
            <Field label={t("metadataEditor.author")}>{text("author", { demoId: "metadata-author" })}</Field>
            <Field label={t("metadataEditor.publisher")}>{text("publisher")}</Field>
          </div>
        </Card>

        <Card title={t("metadataEditor.bookDescription")}>
          <textarea
            className={`${FIELD} min-h-40`}
            value={metadata.description}
            placeholder={t("metadataEditor.descriptionPlaceholder")}
            aria-label={t("metadataEditor.bookDescription")}
            data-demo-id="metadata-description"
            onChange={(event) => update("description", event.target.value)}
          />
          <p className="text-xs text-muted-foreground" data-testid="description-count">
            {metadata.description.length}/{DESCRIPTION_GUIDE}
          </p>
        </Card>

        <Card title={t("metadataEditor.publishingDetails")}>
          <div className="grid grid-cols-2 gap-3">
            <Field label={t("metadataEditor.isbn13")}>
              {text("isbn13", { placeholder: "978-0-00-000000-0", maxLength: 17 })}
            </Field>
            <Field label={t("metadataEditor.isbn10")}>
              {text("isbn10", { placeholder: "0-00-000000-0", maxLength: 13 })}
            </Field>
            <Field label={t("metadataEditor.publicationDate")}>
              <input
                type="date"
                className={FIELD}
                value={metadata.publication_date}
                onChange={(event) => update("publication_date", event.target.value)}
              />
            </Field>
            <Field label={t("metadataEditor.language")}>
              <Select
                value={metadata.language}
                choices={languageChoices}
                onChange={(value) => update("language", value)}
              />
            </Field>
          </div>
        </Card>

        <Card title={t("metadataEditor.genreCategories")}>
          <div className="grid grid-cols-2 gap-3">
            <Field label={t("metadataEditor.primaryGenre")}>
              <Select
                value={metadata.genre}
                choices={genreChoices}
                demoId="metadata-genre"
                onChange={(value) => update("genre", value)}
              />
            </Field>
            <Field label={t("metadataEditor.ageRating")}>
              <Select
                value={metadata.age_rating}
                choices={ageRatingChoices}
                onChange={(value) => update("age_rating", value)}
              />
            </Field>
          </div>
          <ChipList
            label={t("metadataEditor.bisacCategories")}
            hint={t("metadataEditor.categoriesHint")}
            placeholder={t("metadataEditor.categoryPlaceholder")}
            chips={metadata.categories}
            limit={CATEGORY_LIMIT}
            onChange={(chips) => update("categories", chips)}
          />
        </Card>

        <Card title={t("metadataEditor.seriesInfo")}>
          <div className="grid grid-cols-2 gap-3">
            <Field label={t("metadataEditor.seriesName")}>
              {text("series", { placeholder: t("metadataEditor.seriesPlaceholder") })}
            </Field>
            <Field label={t("metadataEditor.bookNumber")}>
              {text("series_number", { placeholder: "1" })}
            </Field>
          </div>
        </Card>

        <Card title={t("metadataEditor.keywords")}>
          <ChipList
            hint={t("metadataEditor.keywordsHint")}
            placeholder={t("metadataEditor.keywordPlaceholder")}
            empty={t("metadataEditor.noKeywords")}
            chips={metadata.keywords}
            limit={KEYWORD_LIMIT}
            onChange={(chips) => update("keywords", chips)}
          />
        </Card>
      </fieldset>
    </ToolPage>
  );
}
