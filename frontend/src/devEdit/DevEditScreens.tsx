// SPDX-License-Identifier: MIT
// The developmental edit dialog's start, running and history screens.

import { BookOpen, FileText, Loader2 } from "lucide-react";
import { useTranslation } from "react-i18next";

import type { DevEditRecord } from "@/api/records";
import { useDemoRunning } from "@/scripted/scriptedAnswers";

import { elapsedFigure, progressIndex, type DevEditScope } from "./devEditModel";
import type { DevEditSession } from "./useDevEditSession";

export const primaryButton =
  "rounded-md bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50";
export const secondaryButton =
  "rounded-md border px-3 py-1.5 text-sm hover:bg-accent disabled:cursor-not-allowed disabled:opacity-50";

/** What the start screen reads besides the session. */
export interface StartContext {
  hasChapter: boolean;
  hasStoryBible: boolean;
  hasBlueprint: boolean;
  model: string;
}

/** The title of a record: its chapter's title (or "Chapter"), or "Full Manuscript". */
export function useRecordTitle(): (record: DevEditRecord) => string {
  const { t } = useTranslation();
  return (record) =>
    record.scope === "chapter" ? record.chapter_title || t("devEdit.chapter") : t("devEdit.fullManuscript");
}

function ContextLine({ mark, label, note }: { mark: string; label: string; note?: string }) {
  return (
    <li data-context-line={label}>
      {mark} {label}
      {note && <span className="text-muted-foreground"> ({note})</span>}
    </li>
  );
}

function ContextIncluded({ scope, context }: { scope: DevEditScope; context: StartContext }) {
  const { t } = useTranslation();
  const chapterScope = scope === "chapter";
  const blueprintMark = context.hasBlueprint ? "✓" : chapterScope ? "○" : "⚠";
  const blueprintNote = chapterScope
    ? t("devEdit.optionalForChapters")
    : context.hasBlueprint
      ? undefined
      : t("devEdit.recommendedForManuscript");
  return (
    <div className="rounded-md border p-3 text-left text-sm">
      <div className="mb-1 font-medium">{t("devEdit.contextIncluded")}</div>
      <ul className="space-y-0.5">
        <ContextLine
          mark={context.hasStoryBible ? "✓" : "⚠"}
          label={t("devEdit.storyBible")}
          note={context.hasStoryBible ? undefined : t("devEdit.recommendedGenerateFirst")}
        />
        <ContextLine mark={blueprintMark} label={t("devEdit.authorBlueprint")} note={blueprintNote} />
      </ul>
    </div>
  );
}

function ScopeButton({
  active,
  disabled,
  label,
  onClick,
}: {
  active: boolean;
  disabled?: boolean;
  label: string;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      aria-pressed={active}
      disabled={disabled}
      onClick={onClick}
      className={`rounded-md border px-4 py-2 text-sm disabled:cursor-not-allowed disabled:opacity-50 ${
        active ? "border-blue-600 bg-blue-50 text-blue-700" : "hover:bg-accent"
      }`}
    >
      {label}
    </button>
  );
}

export function StartScreen({ session, context }: { session: DevEditSession; context: StartContext }) {
  const { t } = useTranslation();
  const { scope } = session;
  const demoRunning = useDemoRunning();
  const startDisabled = session.running || (scope === "chapter" && !context.hasChapter && !demoRunning);
  return (
    <div className="flex flex-col items-center gap-4 py-6 text-center" data-dev-edit-screen="start">
      <h3 className="text-lg font-semibold">{t("devEdit.readyTitle")}</h3>
      <p className="max-w-md text-sm text-muted-foreground">{t("devEdit.readyDescription")}</p>
      <div className="flex gap-2">
        <ScopeButton
          active={scope === "chapter"}
          disabled={!context.hasChapter}
          label={t("devEdit.currentChapter")}
          onClick={() => session.setScope("chapter")}
        />
        <ScopeButton
          active={scope === "manuscript"}
          label={t("devEdit.fullManuscript")}
          onClick={() => session.setScope("manuscript")}
        />
      </div>
      <ContextIncluded scope={scope} context={context} />
      <div className="flex gap-2">
        <button
          type="button"
          data-demo-id="dev-edit-start"
          className={primaryButton}
          disabled={startDisabled}
          onClick={session.start}
        >
          {t("devEdit.start")}
        </button>
        {session.history.length > 0 && (
          <button type="button" className={secondaryButton} onClick={session.showHistory}>
            {t("devEdit.viewPastEdits", { count: session.history.length })}
          </button>
        )}
      </div>
      <p className="text-xs text-muted-foreground">
        {t("devEdit.model")}
        {context.model}
      </p>
    </div>
  );
}

export function RunningScreen({ session }: { session: DevEditSession }) {
  const { t } = useTranslation();
  const manuscript = session.scope === "manuscript";
  return (
    <div className="flex flex-col items-center gap-3 py-8 text-center" data-dev-edit-screen="running">
      <Loader2 className="h-8 w-8 animate-spin text-blue-600" aria-hidden />
      <h3 className="text-lg font-semibold">
        {t("devEdit.analyzingYour")} {manuscript ? t("devEdit.manuscript") : t("devEdit.chapter")}
      </h3>
      <p data-dev-edit-progress>{t(`devEdit.progressTexts.${progressIndex(session.elapsed)}`)}</p>
      <p className="text-sm text-muted-foreground" data-dev-edit-elapsed>
        {t("devEdit.elapsedTime")}: {elapsedFigure(session.elapsed)}
        {manuscript && ` • ${t("devEdit.manuscriptMayTakeMinutes")}`}
      </p>
      <button type="button" className={secondaryButton} onClick={session.stop}>
        {t("devEdit.stop")}
      </button>
      <p className="max-w-md text-sm text-muted-foreground">{t("devEdit.performing")}</p>
      {manuscript && <p className="text-xs text-muted-foreground">⏱️ {t("devEdit.largeManuscripts")}</p>}
    </div>
  );
}

/** "$" and the cost with 4 decimals. */
export function costFigure(cost: number): string {
  return `$${cost.toFixed(4)}`;
}

export function HistoryScreen({ session, showCost }: { session: DevEditSession; showCost: boolean }) {
  const { t } = useTranslation();
  const titleOf = useRecordTitle();
  return (
    <div className="flex flex-col gap-3" data-dev-edit-screen="history">
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">{t("devEdit.pastEdits")}</h3>
        <button type="button" className={secondaryButton} onClick={session.closeHistory}>
          {t("devEdit.close")}
        </button>
      </div>
      {session.history.length === 0 ? (
        <p className="py-6 text-center text-sm text-muted-foreground">{t("devEdit.noPastEdits")}</p>
      ) : (
        <ul className="space-y-2">
          {session.history.map((record) => (
            <li key={record.id}>
              <button
                type="button"
                data-dev-edit-entry={record.id}
                className="flex w-full items-start gap-3 rounded-md border p-3 text-left hover:bg-accent"
                onClick={() => session.openEntry(record)}
              >
                {record.scope === "chapter" ? (
                  <FileText className="mt-0.5 h-4 w-4 shrink-0" aria-hidden />
                ) : (
                  <BookOpen className="mt-0.5 h-4 w-4 shrink-0" aria-hidden />
                )}
                <span className="min-w-0 flex-1">
                  <span className="block font-medium">{titleOf(record)}</span>
                  <span className="block text-xs text-muted-foreground">
                    {new Date(record.timestamp).toLocaleString()} ·{" "}
                    {t("devEdit.tokens", { tokens: record.tokens_used })}
                    {showCost && ` · ${costFigure(record.cost_usd)}`} · {record.model}
                  </span>
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
