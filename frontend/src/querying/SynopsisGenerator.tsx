// SPDX-License-Identifier: MIT
// The synopsis generator: the project's synopses grouped by length, a form the AI service can fill from
// the manuscript, and the guidelines of a synopsis.

import { Plus, Save, Sparkles, Trash2 } from "lucide-react";
import { useTranslation } from "react-i18next";

import { call } from "@/api/commandReplies";

import { BusyButton, FIELD, Field, ListRow, TipsBox } from "./formParts";
import { openProjectPath } from "./projectRecords";
import { countWords } from "./queryingText";
import {
  emptySynopsisFields,
  fieldsOfSynopsis,
  generateSynopsis,
  saveSynopsis,
  SYNOPSIS_TYPES,
  synopsisGroups,
  targetWords,
  type SynopsisFields,
} from "./synopses";
import { useDraftEditor, type DraftEditorSpec } from "./useDraftEditor";

const GUIDELINES = [
  "guideline1",
  "guideline2",
  "guideline3",
  "guideline4",
  "guideline5",
  "guideline6",
  "guideline7",
];

function synopsisEditor(projectId: string): DraftEditorSpec<"get_synopses", SynopsisFields> {
  return {
    list: "get_synopses",
    loadFailure: "Failed to load synopses:",
    empty: emptySynopsisFields,
    fieldsOf: fieldsOfSynopsis,
    generate: (fields, model) => generateSynopsis(projectId, fields, model),
    scripted: (story) => story.synopsis,
    overwrites: "generated",
    save: (synopsisId, fields) => saveSynopsis(projectId, synopsisId, fields),
    remove: (synopsis) =>
      call("delete_synopsis", { synopsisId: synopsis.id, projectPath: openProjectPath() }),
    texts: {
      generateFailed: "synopsisGenerator.generateFailed",
      incomplete: "synopsisGenerator.needTitleAndContent",
      saved: "synopsisGenerator.saved",
      saveFailed: "synopsisGenerator.saveFailed",
      deleteConfirm: "synopsisGenerator.deleteConfirm",
    },
  };
}

export function SynopsisGenerator({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const editor = useDraftEditor(projectId, synopsisEditor(projectId));
  const { fields, selected } = editor;

  return (
    <div className="flex h-full" data-testid="synopsis-generator">
      <aside className="flex w-64 shrink-0 flex-col border-r">
        <div className="flex items-center justify-between border-b px-3 py-2">
          <h2 className="text-sm font-semibold">{t("synopsisGenerator.synopses")}</h2>
          <button
            type="button"
            title={t("synopsisGenerator.newSynopsis")}
            aria-label={t("synopsisGenerator.newSynopsis")}
            className="rounded p-1 hover:bg-accent"
            onClick={editor.startNew}
          >
            <Plus className="h-4 w-4" aria-hidden />
          </button>
        </div>
        <div className="min-h-0 flex-1 space-y-3 overflow-y-auto p-2" data-testid="synopsis-list">
          {synopsisGroups(editor.records).map((group) => (
            <section key={group.type.value} data-synopsis-group={group.type.value}>
              <h3 className="px-3 text-xs font-semibold text-muted-foreground">
                {group.type.label.toUpperCase()}
              </h3>
              <ul className="space-y-1">
                {group.synopses.map((synopsis) => (
                  <ListRow
                    key={synopsis.id}
                    selected={selected?.id === synopsis.id}
                    title={synopsis.title}
                    detail={t("synopsisGenerator.words", { count: synopsis.word_count })}
                    onClick={() => editor.select(synopsis)}
                  />
                ))}
              </ul>
            </section>
          ))}
        </div>
      </aside>

      <div className="min-w-0 flex-1 overflow-y-auto">
        <div className="mx-auto max-w-4xl space-y-4 p-6">
          <header className="flex flex-wrap items-center justify-between gap-3">
            <h2 className="text-2xl font-bold">{t("synopsisGenerator.title")}</h2>
            <div className="flex gap-2">
              <BusyButton
                label={t("synopsisGenerator.aiGenerate")}
                busyLabel={t("synopsisGenerator.generating")}
                busy={editor.generating}
                icon={Sparkles}
                demoId="synopsis-generate"
                onClick={() => void editor.generate()}
              />
              <BusyButton
                label={t("synopsisGenerator.save")}
                busyLabel={t("synopsisGenerator.saving")}
                busy={editor.saving}
                icon={Save}
                primary
                onClick={() => void editor.save()}
              />
              {selected && (
                <button
                  type="button"
                  title={t("synopsisGenerator.delete")}
                  aria-label={t("synopsisGenerator.delete")}
                  className="rounded-md border px-3 py-2 text-destructive hover:bg-accent"
                  onClick={() => void editor.remove(selected)}
                >
                  <Trash2 className="h-4 w-4" aria-hidden />
                </button>
              )}
            </div>
          </header>

          <section className="space-y-3 rounded-lg border bg-card p-4">
            <h3 className="text-base font-semibold">{t("synopsisGenerator.details")}</h3>
            <div className="grid grid-cols-2 gap-3">
              <Field label={t("synopsisGenerator.titleLabel")}>
                <input
                  type="text"
                  className={FIELD}
                  value={fields.title}
                  placeholder={t("synopsisGenerator.titlePlaceholder")}
                  onChange={(event) => editor.update("title", event.target.value)}
                />
              </Field>
              <Field label={t("synopsisGenerator.type")}>
                <select
                  className={FIELD}
                  value={fields.type}
                  data-demo-id="synopsis-type-select"
                  onChange={(event) => editor.update("type", event.target.value)}
                >
                  {SYNOPSIS_TYPES.map((type) => (
                    <option key={type.value} value={type.value}>
                      {type.label}
                    </option>
                  ))}
                </select>
              </Field>
            </div>
            <Field label={t("synopsisGenerator.notes")}>
              <textarea
                className={`${FIELD} min-h-16`}
                value={fields.notes}
                placeholder={t("synopsisGenerator.notesPlaceholder")}
                onChange={(event) => editor.update("notes", event.target.value)}
              />
            </Field>
          </section>

          <section className="space-y-2">
            <Field label={t("synopsisGenerator.content")}>
              <textarea
                className={`${FIELD} min-h-96 font-serif`}
                value={fields.content}
                placeholder={t("synopsisGenerator.contentPlaceholder")}
                data-demo-id="synopsis-content"
                onChange={(event) => editor.update("content", event.target.value)}
              />
            </Field>
            <div className="flex justify-between text-xs text-muted-foreground">
              <span data-testid="synopsis-word-count">
                {t("synopsisGenerator.wordCount", { count: countWords(fields.content) })}
              </span>
              <span data-testid="synopsis-target">
                {t("synopsisGenerator.target", { count: targetWords(fields.type) })}
              </span>
            </div>
          </section>

          <TipsBox
            title={t("synopsisGenerator.guidelinesTitle")}
            tips={GUIDELINES.map((key) => t(`synopsisGenerator.${key}`))}
          />
        </div>
      </div>
    </div>
  );
}
