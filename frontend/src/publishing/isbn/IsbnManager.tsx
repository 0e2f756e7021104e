// SPDX-License-Identifier: MIT
// The ISBN manager: the project's register in file order, with adding, assigning and deleting entries.

import { ExternalLink, Plus, Trash2 } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import type { ISBN } from "@/api/records";
import { dialog, opener } from "@/bridge";
import { useProjectStore } from "@/stores/projectStore";

import {
  addIsbn,
  assignIsbn,
  DEFAULT_ISBN_FORMAT,
  deleteIsbn,
  ISBN_MAX_LENGTH,
  ISBN_SHOP_URL,
  isbnFormats,
  loadIsbns,
  localDate,
  statusBadge,
} from "./isbnRegister";
import { Field, FIELD, ToolPage } from "../toolLayout";

const ABOUT = [
  { text: "isbnManager.aboutRequired" },
  { text: "isbnManager.aboutPerFormat" },
  { text: "isbnManager.aboutKdp" },
  { text: "isbnManager.aboutPublisher" },
];

/** The register of the open project, reloaded on demand. */
function useIsbnList(projectId: string) {
  const [isbns, setIsbns] = useState<ISBN[]>([]);
  const reload = useCallback(async () => {
    const loaded = await loadIsbns(useProjectStore.getState().currentProject);
    if (loaded) setIsbns(loaded);
  }, []);
  useEffect(() => {
    let current = true;
    void loadIsbns(useProjectStore.getState().currentProject).then((loaded) => {
      if (current && loaded) setIsbns(loaded);
    });
    return () => {
      current = false;
    };
  }, [projectId]);
  return { isbns, reload };
}

function AddIsbnCard({ onAdded }: { onAdded: () => Promise<void> }) {
  const { t } = useTranslation();
  const [isbn, setIsbn] = useState("");
  const [format, setFormat] = useState<string>(DEFAULT_ISBN_FORMAT);
  const [notes, setNotes] = useState("");

  const add = async () => {
    if (!(await addIsbn(useProjectStore.getState().currentProject, isbn, format, notes))) return;
    setIsbn("");
    setNotes("");
    setFormat(DEFAULT_ISBN_FORMAT);
    await onAdded();
  };

  return (
    <section className="space-y-3 rounded-lg border bg-card p-4" data-testid="isbn-add">
      <h3 className="text-base font-semibold">{t("isbnManager.addNew")}</h3>
      <div className="grid grid-cols-2 gap-3">
        <Field label={t("isbnManager.isbn13")}>
          <input
            type="text"
            className={`${FIELD} font-mono`}
            value={isbn}
            maxLength={ISBN_MAX_LENGTH}
            placeholder="978-0-00-000000-0"
            onChange={(event) => setIsbn(event.target.value)}
          />
        </Field>
        <Field label={t("isbnManager.format")}>
          <select className={FIELD} value={format} onChange={(event) => setFormat(event.target.value)}>
            {isbnFormats.map((choice) => (
              <option key={choice.value} value={choice.value}>
                {t(choice.title)}
              </option>
            ))}
          </select>
        </Field>
      </div>
      <Field label={t("isbnManager.notes")}>
        <input
          type="text"
          className={FIELD}
          value={notes}
          placeholder={t("isbnManager.notesPlaceholder")}
          onChange={(event) => setNotes(event.target.value)}
        />
      </Field>
      <button
        type="button"
        disabled={isbn.trim() === ""}
        className="flex items-center gap-2 rounded-md bg-primary px-4 py-2 text-sm text-primary-foreground disabled:opacity-50"
        onClick={() => void add()}
      >
        <Plus className="h-4 w-4" aria-hidden />
        {t("isbnManager.add")}
      </button>
    </section>
  );
}

function IsbnRow({ entry, onChanged }: { entry: ISBN; onChanged: () => Promise<void> }) {
  const { t } = useTranslation();
  const id = entry.id ?? "";
  const project = () => useProjectStore.getState().currentProject;

  const remove = async () => {
    if (!(await dialog.ask(t("isbnManager.confirmDelete"), { kind: "warning" }))) return;
    if (await deleteIsbn(project(), id)) await onChanged();
  };
  const assign = async () => {
    if (await assignIsbn(project(), id)) await onChanged();
  };

  return (
    <li className="flex items-start justify-between gap-3 rounded-md border p-3" data-isbn-id={id}>
      <div className="min-w-0 space-y-1">
        <div className="flex flex-wrap items-center gap-2">
          <span className="font-mono text-sm" data-field="isbn">
            {entry.isbn}
          </span>
          <span
            className={`rounded-full px-2 py-0.5 text-xs ${statusBadge(entry.status)}`}
            data-field="status"
          >
            {entry.status}
          </span>
          <span className="rounded-full bg-muted px-2 py-0.5 text-xs" data-field="format">
            {entry.format}
          </span>
        </div>
        {entry.notes && <p className="text-sm text-muted-foreground">{entry.notes}</p>}
        {entry.assigned_date && (
          <p className="text-xs text-muted-foreground" data-field="assigned">
            {t("isbnManager.assignedOn")}
            {localDate(entry.assigned_date)}
          </p>
        )}
      </div>
      <div className="flex shrink-0 items-center gap-2">
        {entry.status === "available" && (
          <button
            type="button"
            className="rounded-md border px-3 py-1 text-sm hover:bg-accent"
            onClick={() => void assign()}
          >
            {t("isbnManager.assign")}
          </button>
        )}
        <button
          type="button"
          aria-label={t("isbnManager.delete")}
          title={t("isbnManager.delete")}
          className="rounded-md p-1 text-muted-foreground hover:text-destructive"
          onClick={() => void remove()}
        >
          <Trash2 className="h-4 w-4" aria-hidden />
        </button>
      </div>
    </li>
  );
}

export function IsbnManager({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const { isbns, reload } = useIsbnList(projectId);

  const openShop = () => {
    opener.openUrl(ISBN_SHOP_URL).catch((error: unknown) => console.error("Failed to open link:", error));
  };

  return (
    <ToolPage
      testId="isbn-manager"
      width="max-w-3xl"
      title={t("isbnManager.title")}
      subtitle={t("isbnManager.subtitle")}
    >
      <AddIsbnCard onAdded={reload} />

      <section className="space-y-3 rounded-lg border bg-card p-4">
        <h3 className="text-base font-semibold">{t("isbnManager.yourIsbns")}</h3>
        {isbns.length === 0 ? (
          <p className="text-sm text-muted-foreground">{t("isbnManager.empty")}</p>
        ) : (
          <ul className="space-y-2" data-testid="isbn-list">
            {isbns.map((entry, index) => (
              <IsbnRow key={`${index}:${entry.id ?? ""}`} entry={entry} onChanged={reload} />
            ))}
          </ul>
        )}
      </section>

      <section className="space-y-3 rounded-lg border bg-card p-4">
        <h3 className="text-base font-semibold">{t("isbnManager.aboutTitle")}</h3>
        <ul className="list-disc space-y-1 pl-5 text-sm text-muted-foreground">
          {ABOUT.map((line) => (
            <li key={line.text}>{t(line.text)}</li>
          ))}
        </ul>
        <button
          type="button"
          className="flex items-center gap-2 rounded-md border px-4 py-2 text-sm hover:bg-accent"
          onClick={openShop}
        >
          <ExternalLink className="h-4 w-4" aria-hidden />
          {t("isbnManager.purchase")}
        </button>
      </section>
    </ToolPage>
  );
}
