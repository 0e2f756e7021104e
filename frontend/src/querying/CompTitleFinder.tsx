// SPDX-License-Identifier: MIT
// The comparable-title finder: AI suggestions by genre and themes, taken over into the Add/Edit dialog, and
// the project's comps in a primary and a secondary list.

import { BookOpen, Pencil, Plus, Save, Search, Star, Trash2 } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { call } from "@/api/commandReplies";
import { errorText } from "@/api/errors";
import type { CompTitle, CompTitleSuggestion } from "@/api/records";

import {
  emptyCompFields,
  fieldsOfComp,
  fieldsOfSuggestion,
  saveComp,
  yearSuffix,
  type CompFields,
} from "./comps";
import { BusyButton, DialogButtons, FIELD, Field, Modal, TipsBox } from "./formParts";
import {
  askToConfirm,
  generateWithAi,
  openProjectPath,
  showMessage,
  useProjectRecords,
} from "./projectRecords";
import { commaList } from "./queryingText";

const TIPS = ["tip1", "tip2", "tip3", "tip4", "tip5", "tip6"];

/** The comp dialog: open for adding (no comp edited) or for editing one. */
function useCompDialog(projectId: string, reload: () => Promise<unknown>) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const [edited, setEdited] = useState<CompTitle | null>(null);
  const [fields, setFields] = useState<CompFields>(emptyCompFields);
  const [saving, setSaving] = useState(false);

  const openWith = (comp: CompTitle | null, next: CompFields) => {
    setEdited(comp);
    setFields(next);
    setOpen(true);
  };
  const close = () => {
    setOpen(false);
    setEdited(null);
    setFields(emptyCompFields);
  };
  const save = async () => {
    if (fields.title === "" || fields.author === "") {
      await showMessage(t("compTitleFinder.needTitleAndAuthor"));
      return;
    }
    setSaving(true);
    try {
      await saveComp(projectId, edited?.id ?? null, fields);
      await reload();
      close();
    } catch (error) {
      await showMessage(t("compTitleFinder.saveFailed", { error: errorText(error) }));
    } finally {
      setSaving(false);
    }
  };
  return {
    open,
    edited,
    fields,
    saving,
    setFields,
    add: () => openWith(null, emptyCompFields),
    edit: (comp: CompTitle) => openWith(comp, fieldsOfComp(comp)),
    takeOver: (suggestion: CompTitleSuggestion) => openWith(null, fieldsOfSuggestion(suggestion, fields)),
    close,
    save,
  };
}

type CompDialogState = ReturnType<typeof useCompDialog>;

function CompDialog({ dialog }: { dialog: CompDialogState }) {
  const { t } = useTranslation();
  const { fields } = dialog;
  const set = (changes: Partial<CompFields>) => dialog.setFields((current) => ({ ...current, ...changes }));
  const text = (
    key: "title" | "author" | "genre" | "marketPerformance",
    label: string,
    placeholder: string,
  ) => (
    <Field label={label}>
      <input
        type="text"
        className={FIELD}
        value={fields[key]}
        placeholder={placeholder}
        onChange={(event) => set({ [key]: event.target.value })}
      />
    </Field>
  );
  const area = (key: "reason" | "notes", label: string, placeholder: string) => (
    <Field label={label}>
      <textarea
        className={`${FIELD} min-h-16`}
        value={fields[key]}
        placeholder={placeholder}
        onChange={(event) => set({ [key]: event.target.value })}
      />
    </Field>
  );
  return (
    <Modal
      title={t(dialog.edited ? "compTitleFinder.editTitle" : "compTitleFinder.addTitle")}
      name="comp-title"
    >
      <div className="grid grid-cols-2 gap-3">
        {text("title", t("compTitleFinder.bookTitle"), t("compTitleFinder.bookTitlePlaceholder"))}
        {text("author", t("compTitleFinder.author"), t("compTitleFinder.authorPlaceholder"))}
        <Field label={t("compTitleFinder.year")}>
          <input
            type="number"
            className={FIELD}
            value={fields.year}
            placeholder="2020"
            onChange={(event) => set({ year: event.target.value })}
          />
        </Field>
        {text("genre", t("compTitleFinder.genre"), t("compTitleFinder.genrePlaceholder"))}
      </div>
      {area("reason", t("compTitleFinder.reason"), t("compTitleFinder.reasonPlaceholder"))}
      {text(
        "marketPerformance",
        t("compTitleFinder.marketPerformance"),
        t("compTitleFinder.marketPerformancePlaceholder"),
      )}
      {area("notes", t("compTitleFinder.notes"), t("compTitleFinder.notesPlaceholder"))}
      <label className="flex items-center gap-2 text-sm">
        <input
          type="checkbox"
          checked={fields.primary}
          onChange={(event) => set({ primary: event.target.checked })}
        />
        {t("compTitleFinder.primary")}
      </label>
      <DialogButtons cancelLabel={t("compTitleFinder.cancel")} onCancel={dialog.close}>
        <BusyButton
          label={t("compTitleFinder.save")}
          busyLabel={t("compTitleFinder.saving")}
          busy={dialog.saving}
          icon={Save}
          primary
          onClick={() => void dialog.save()}
        />
      </DialogButtons>
    </Modal>
  );
}

function CompEntry(props: { comp: CompTitle; primary: boolean; onEdit: () => void; onDelete: () => void }) {
  const { t } = useTranslation();
  const { comp } = props;
  return (
    <li
      data-comp-id={comp.id}
      className={`rounded-md border p-3 text-sm ${props.primary ? "border-amber-400/60 bg-amber-400/10" : "bg-card"}`}
    >
      <div className="flex items-start gap-2">
        {props.primary && <BookOpen className="mt-0.5 h-4 w-4 shrink-0" aria-hidden />}
        <div className="min-w-0 flex-1">
          <p className="font-medium">{comp.title}</p>
          <p className="text-muted-foreground" data-testid="comp-byline">
            {t("compTitleFinder.by")} {comp.author}
            {yearSuffix(comp)}
          </p>
          {comp.similarity_reason && <p className="mt-1">{comp.similarity_reason}</p>}
        </div>
        <button
          type="button"
          className="flex items-center gap-1 text-xs hover:underline"
          onClick={props.onEdit}
        >
          <Pencil className="h-3 w-3" aria-hidden />
          {t("compTitleFinder.edit")}
        </button>
        <button
          type="button"
          title={t("compTitleFinder.delete")}
          aria-label={t("compTitleFinder.delete")}
          onClick={props.onDelete}
        >
          <Trash2 className="h-4 w-4" aria-hidden />
        </button>
      </div>
    </li>
  );
}

export function CompTitleFinder({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const { records: comps, reload } = useProjectRecords(
    "get_comp_titles",
    projectId,
    "Failed to load comp titles:",
  );
  const dialog = useCompDialog(projectId, reload);
  const [genre, setGenre] = useState("");
  const [themes, setThemes] = useState("");
  const [suggestions, setSuggestions] = useState<CompTitleSuggestion[]>([]);
  const [searching, setSearching] = useState(false);

  const find = async () => {
    if (genre === "") {
      await showMessage(t("compTitleFinder.needGenre"));
      return;
    }
    setSearching(true);
    try {
      const found = await generateWithAi(
        t("compTitleFinder.findFailed"),
        (model) => CommandApi.aiFindCompTitles(projectId, openProjectPath(), model, genre, commaList(themes)),
        (story) => story.compTitles.map((comp) => ({ ...comp, year: 0 })),
      );
      if (found !== null) setSuggestions(found);
    } finally {
      setSearching(false);
    }
  };
  const remove = async (comp: CompTitle) => {
    if (!(await askToConfirm(t("compTitleFinder.deleteConfirm")))) return;
    try {
      await call("delete_comp_title", { compId: comp.id, projectPath: openProjectPath() });
      await reload();
    } catch (error) {
      console.error("Failed to delete comp title:", error);
    }
  };
  const list = (primary: boolean) =>
    comps
      .filter((comp) => comp.is_primary === primary)
      .map((comp) => (
        <CompEntry
          key={comp.id}
          comp={comp}
          primary={primary}
          onEdit={() => dialog.edit(comp)}
          onDelete={() => void remove(comp)}
        />
      ));
  const primaries = list(true);
  const secondaries = list(false);

  return (
    <div className="h-full overflow-y-auto" data-testid="comp-title-finder">
      <div className="mx-auto max-w-4xl space-y-5 p-6">
        <header className="flex items-center justify-between">
          <h2 className="text-2xl font-bold">{t("compTitleFinder.title")}</h2>
          <button
            type="button"
            className="flex items-center gap-2 rounded-md bg-primary px-3 py-2 text-sm text-primary-foreground"
            onClick={dialog.add}
          >
            <Plus className="h-4 w-4" aria-hidden />
            {t("compTitleFinder.addComp")}
          </button>
        </header>

        <section className="space-y-3 rounded-lg border bg-card p-4">
          <h3 className="text-base font-semibold">{t("compTitleFinder.finderTitle")}</h3>
          <div className="grid grid-cols-2 gap-3">
            <Field label={t("compTitleFinder.genre")}>
              <input
                type="text"
                className={FIELD}
                value={genre}
                placeholder={t("compTitleFinder.genrePlaceholder")}
                data-demo-id="comp-finder-genre"
                onChange={(event) => setGenre(event.target.value)}
              />
            </Field>
            <Field label={t("compTitleFinder.themes")}>
              <input
                type="text"
                className={FIELD}
                value={themes}
                placeholder={t("compTitleFinder.themesPlaceholder")}
                data-demo-id="comp-finder-themes"
                onChange={(event) => setThemes(event.target.value)}
              />
            </Field>
          </div>
          <BusyButton
            label={t("compTitleFinder.find")}
            busyLabel={t("compTitleFinder.searching")}
            busy={searching}
            icon={Search}
            primary
            demoId="comp-finder-search"
            onClick={() => void find()}
          />
          {suggestions.length > 0 && (
            <div className="space-y-2">
              <h4 className="text-sm font-semibold">{t("compTitleFinder.suggestions")}</h4>
              <ul className="space-y-2" data-testid="comp-suggestions">
                {suggestions.map((suggestion, position) => (
                  <li key={position} className="flex items-start gap-3 rounded-md border p-3 text-sm">
                    <div className="min-w-0 flex-1">
                      <p className="font-medium">
                        {suggestion.title} {t("compTitleFinder.by")} {suggestion.author}
                      </p>
                      <p className="text-muted-foreground">
                        {t("compTitleFinder.published")}: {suggestion.year}
                      </p>
                      <p className="mt-1">{suggestion.reason}</p>
                    </div>
                    <button
                      type="button"
                      className="rounded-md border px-2 py-1 hover:bg-accent"
                      onClick={() => dialog.takeOver(suggestion)}
                    >
                      {t("compTitleFinder.add")}
                    </button>
                  </li>
                ))}
              </ul>
            </div>
          )}
        </section>

        <section className="space-y-2" data-testid="primary-comps">
          <h3 className="flex items-center gap-2 text-base font-semibold">
            <Star className="h-4 w-4 text-amber-500" aria-hidden />
            {t("compTitleFinder.primaryComps")}
          </h3>
          {primaries.length === 0 ? (
            <p className="text-sm text-muted-foreground">{t("compTitleFinder.noPrimary")}</p>
          ) : (
            <ul className="grid grid-cols-2 gap-3">{primaries}</ul>
          )}
        </section>

        <section className="space-y-2" data-testid="secondary-comps">
          <h3 className="text-base font-semibold">{t("compTitleFinder.secondaryComps")}</h3>
          {secondaries.length === 0 ? (
            <p className="text-sm text-muted-foreground">{t("compTitleFinder.noSecondary")}</p>
          ) : (
            <ul className="space-y-2">{secondaries}</ul>
          )}
        </section>

        <TipsBox
          title={t("compTitleFinder.tipsTitle")}
          tips={TIPS.map((key) => t(`compTitleFinder.${key}`))}
        />
      </div>
      {dialog.open && <CompDialog dialog={dialog} />}
    </div>
  );
}
