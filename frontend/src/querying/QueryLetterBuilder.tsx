// SPDX-License-Identifier: MIT
// The query letter builder: the project's letters, a form the AI service can fill, and the way into the
// e-mail composer. Its state lives while it is shown.

import { Plus, Save, Send, Sparkles, Trash2 } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import { call } from "@/api/commandReplies";

import { EmailComposer } from "./EmailComposer";
import { BusyButton, FIELD, Field, ListRow, TipsBox } from "./formParts";
import { openProjectPath } from "./projectRecords";
import { countWords } from "./queryingText";
import {
  emptyLetterFields,
  fieldsOfLetter,
  generateLetter,
  refuseLetterGeneration,
  saveLetter,
  type LetterFields,
} from "./queryLetters";
import { useDraftEditor, type DraftEditorSpec } from "./useDraftEditor";

const TIPS = ["tip1", "tip2", "tip3", "tip4", "tip5", "tip6", "tip7"] as const;

function letterEditor(projectId: string): DraftEditorSpec<"get_query_letters", LetterFields> {
  return {
    list: "get_query_letters",
    loadFailure: "Failed to load query letters:",
    empty: emptyLetterFields,
    fieldsOf: fieldsOfLetter,
    refuseGeneration: refuseLetterGeneration,
    generate: (fields, model) => generateLetter(projectId, fields, model),
    scripted: (story) => story.queryLetter,
    overwrites: "open",
    save: (letterId, fields) => saveLetter(projectId, letterId, fields),
    remove: (letter) => call("delete_query_letter", { letterId: letter.id, projectPath: openProjectPath() }),
    texts: {
      generateFailed: "queryLetterBuilder.generateFailed",
      incomplete: "queryLetterBuilder.needTitleAndContent",
      saved: "queryLetterBuilder.saved",
      saveFailed: "queryLetterBuilder.saveFailed",
      deleteConfirm: "queryLetterBuilder.deleteConfirm",
    },
  };
}

export function QueryLetterBuilder({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const builder = useDraftEditor(projectId, letterEditor(projectId));
  const { fields, selected } = builder;
  const [composerOpen, setComposerOpen] = useState(false);

  const input = (key: keyof LetterFields, placeholder: string, demoId?: string, type = "text") => (
    <input
      type={type}
      className={FIELD}
      value={fields[key]}
      placeholder={placeholder}
      data-demo-id={demoId}
      onChange={(event) => builder.update(key, event.target.value)}
    />
  );

  return (
    <div className="flex h-full" data-testid="query-letter-builder">
      <aside className="flex w-64 shrink-0 flex-col border-r">
        <div className="flex items-center justify-between border-b px-3 py-2">
          <h2 className="text-sm font-semibold">{t("queryLetterBuilder.queryLetters")}</h2>
          <button
            type="button"
            title={t("queryLetterBuilder.newLetter")}
            aria-label={t("queryLetterBuilder.newLetter")}
            className="rounded p-1 hover:bg-accent"
            onClick={builder.startNew}
          >
            <Plus className="h-4 w-4" aria-hidden />
          </button>
        </div>
        <ul className="min-h-0 flex-1 space-y-1 overflow-y-auto p-2" data-testid="query-letter-list">
          {builder.records.map((letter) => (
            <ListRow
              key={letter.id}
              selected={selected?.id === letter.id}
              title={letter.title}
              detail={t("queryLetterBuilder.letterMeta", {
                version: letter.version,
                count: letter.word_count ?? 0,
              })}
              onClick={() => builder.select(letter)}
            />
          ))}
        </ul>
      </aside>

      <div className="min-w-0 flex-1 overflow-y-auto">
        <div className="mx-auto max-w-4xl space-y-4 p-6">
          <header className="flex flex-wrap items-center justify-between gap-3">
            <h2 className="text-2xl font-bold">{t("queryLetterBuilder.title")}</h2>
            <div className="flex gap-2">
              <BusyButton
                label={t("queryLetterBuilder.aiGenerate")}
                busyLabel={t("queryLetterBuilder.generating")}
                busy={builder.generating}
                icon={Sparkles}
                demoId="query-letter-generate"
                onClick={() => void builder.generate()}
              />
              <BusyButton
                label={t("queryLetterBuilder.save")}
                busyLabel={t("queryLetterBuilder.saving")}
                busy={builder.saving}
                icon={Save}
                primary
                onClick={() => void builder.save()}
              />
              {selected && (
                <>
                  <button
                    type="button"
                    className="flex items-center gap-2 rounded-md border px-3 py-2 text-sm hover:bg-accent"
                    onClick={() => setComposerOpen(true)}
                  >
                    <Send className="h-4 w-4" aria-hidden />
                    {t("queryLetterBuilder.sendQuery")}
                  </button>
                  <button
                    type="button"
                    title={t("queryLetterBuilder.delete")}
                    aria-label={t("queryLetterBuilder.delete")}
                    className="rounded-md border px-3 py-2 text-destructive hover:bg-accent"
                    onClick={() => void builder.remove(selected)}
                  >
                    <Trash2 className="h-4 w-4" aria-hidden />
                  </button>
                </>
              )}
            </div>
          </header>

          <section className="space-y-3 rounded-lg border bg-card p-4">
            <h3 className="text-base font-semibold">{t("queryLetterBuilder.details")}</h3>
            <div className="grid grid-cols-2 gap-3">
              <Field label={t("queryLetterBuilder.letterTitle")}>
                {input("title", t("queryLetterBuilder.letterTitlePlaceholder"))}
              </Field>
              <Field label={t("queryLetterBuilder.bookTitle")}>
                {input("bookTitle", t("queryLetterBuilder.bookTitlePlaceholder"), "query-letter-book-title")}
              </Field>
              <Field label={t("queryLetterBuilder.genre")}>
                {input("genre", t("queryLetterBuilder.genrePlaceholder"), "query-letter-genre")}
              </Field>
              <Field label={t("queryLetterBuilder.wordCount")}>
                {input(
                  "wordCount",
                  t("queryLetterBuilder.wordCountPlaceholder"),
                  "query-letter-word-count",
                  "number",
                )}
              </Field>
            </div>
            <Field label={t("queryLetterBuilder.hook")}>
              <textarea
                className={`${FIELD} min-h-16`}
                value={fields.hook}
                placeholder={t("queryLetterBuilder.hookPlaceholder")}
                onChange={(event) => builder.update("hook", event.target.value)}
              />
            </Field>
            <Field label={t("queryLetterBuilder.authorBio")}>
              <textarea
                className={`${FIELD} min-h-16`}
                value={fields.bio}
                placeholder={t("queryLetterBuilder.authorBioPlaceholder")}
                onChange={(event) => builder.update("bio", event.target.value)}
              />
            </Field>
            <Field label={t("queryLetterBuilder.compTitles")}>
              {input("comps", t("queryLetterBuilder.compTitlesPlaceholder"))}
            </Field>
          </section>

          <section className="space-y-2">
            <Field label={t("queryLetterBuilder.content")}>
              <textarea
                className={`${FIELD} min-h-96 font-mono`}
                value={fields.content}
                placeholder={t("queryLetterBuilder.contentPlaceholder")}
                data-demo-id="query-letter-content"
                onChange={(event) => builder.update("content", event.target.value)}
              />
            </Field>
            <p className="text-xs text-muted-foreground" data-testid="query-letter-word-count">
              {t("queryLetterBuilder.contentWordCount", { count: countWords(fields.content) })}
            </p>
          </section>

          <TipsBox
            title={t("queryLetterBuilder.tipsTitle")}
            tips={TIPS.map((tip) => t(`queryLetterBuilder.${tip}`))}
          />
        </div>
      </div>
      {composerOpen && <EmailComposer projectId={projectId} onClose={() => setComposerOpen(false)} />}
    </div>
  );
}
