// SPDX-License-Identifier: MIT
// "Copy Edit - Chapter": runs the copy edit of the open chapter and shows the writer's working copy beside
// the AI's changes and notes, with the buttons that take them or review them in the editor.

import { AlertTriangle } from "lucide-react";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";

import { ReviewMarkdown } from "@/devEdit/ReviewMarkdown";
import { useChatStore } from "@/stores/chatStore";
import { DiffRunsText } from "@/versions/DiffRunsText";
import { textDifference } from "@/versions/textDifference";

import {
  EditDialogFrame,
  FailureMessage,
  primaryButton,
  secondaryButton,
  useShowsCost,
} from "../EditDialogFrame";
import type { CopyEditResult, CopyEditSession } from "./useCopyEdit";

function StartScreen({ session }: { session: CopyEditSession }) {
  const { t } = useTranslation();
  const model = useChatStore((state) => state.selectedModel);
  return (
    <div className="flex flex-col items-center gap-3 py-6 text-center">
      <h3 className="text-lg font-semibold">{t("copyEdit.readyTitle")}</h3>
      <p className="max-w-lg text-sm text-muted-foreground">{t("copyEdit.readyText")}</p>
      <button
        type="button"
        data-demo-id="copy-edit-start"
        className={primaryButton}
        disabled={session.running}
        onClick={session.copyEdit}
      >
        {t(session.running ? "copyEdit.running" : "copyEdit.start")}
      </button>
      <p className="text-xs text-muted-foreground">
        {t("copyEdit.model")}
        {model}
      </p>
    </div>
  );
}

function Legend({ edited }: { edited: boolean }) {
  const { t } = useTranslation();
  return (
    <div className="flex items-center gap-3 text-xs">
      <span className="rounded bg-red-200 px-1.5 text-red-900">{t("copyEdit.aiDeleted")}</span>
      <span className="rounded bg-green-200 px-1.5 text-green-900">{t("copyEdit.aiAdded")}</span>
      {edited && <span className="rounded bg-blue-200 px-1.5 text-blue-900">{t("copyEdit.yourEdits")}</span>}
    </div>
  );
}

function ResultsScreen({ session, result }: { session: CopyEditSession; result: CopyEditResult }) {
  const { t } = useTranslation();
  const showCost = useShowsCost();
  const runs = useMemo(() => textDifference(result.chapter, result.edited), [result]);
  const edited = session.working !== result.chapter;
  return (
    <div className="flex min-h-0 flex-col gap-3">
      <div className="flex items-center justify-between">
        <h3 className="font-semibold">{t("copyEdit.resultsTitle")}</h3>
        <div className="flex items-center gap-3 text-xs text-muted-foreground">
          <span data-copy-edit-usage>
            {t("copyEdit.tokens", { count: result.tokens })}
            {showCost && ` · $${result.cost.toFixed(4)}`}
          </span>
          <button
            type="button"
            className={secondaryButton}
            disabled={session.running}
            onClick={session.copyEdit}
          >
            {t(session.running ? "copyEdit.running" : "copyEdit.regenerate")}
          </button>
        </div>
      </div>
      {result.truncated && (
        <p
          role="alert"
          className="flex items-center gap-2 rounded-md border border-amber-300 bg-amber-50 p-2 text-sm text-amber-800"
        >
          <AlertTriangle className="h-4 w-4 shrink-0" aria-hidden />
          {t("copyEdit.truncated")}
        </p>
      )}
      <div data-demo-id="copy-edit-results" className="grid min-h-0 grid-cols-2 gap-3">
        <label className="flex min-h-0 flex-col gap-1 text-sm font-medium">
          {t(edited ? "copyEdit.yourChapterEdited" : "copyEdit.yourChapterEditHere")}
          <textarea
            value={session.working}
            className="h-96 w-full resize-none rounded-md border bg-background p-2 font-mono text-xs"
            onChange={(event) => session.setWorking(event.target.value)}
          />
        </label>
        <div className="flex min-h-0 flex-col gap-1 text-sm">
          <span className="font-medium">{t("copyEdit.suggestions")}</span>
          <div className="h-96 overflow-y-auto rounded-md border p-2">
            <div
              className="whitespace-pre-wrap break-words font-serif text-sm leading-relaxed"
              data-copy-edit-diff
            >
              <DiffRunsText runs={runs} />
            </div>
            {result.notes !== "" && (
              <div className="mt-4 border-t pt-3" data-copy-edit-notes>
                <h4 className="mb-1 font-semibold">{t("copyEdit.notes")}</h4>
                <ReviewMarkdown text={result.notes} />
              </div>
            )}
          </div>
        </div>
      </div>
      <Legend edited={edited} />
    </div>
  );
}

function Footer({ session, result }: { session: CopyEditSession; result: CopyEditResult }) {
  const { t } = useTranslation();
  const hasEdited = result.edited !== "";
  return (
    <div className="flex w-full flex-wrap justify-end gap-2">
      {hasEdited && (
        <button type="button" className={secondaryButton} onClick={session.reviewInEditor}>
          {t("copyEdit.review")}
        </button>
      )}
      <button
        type="button"
        className={secondaryButton}
        disabled={!hasEdited || result.edited === result.chapter}
        onClick={session.acceptAll}
      >
        {t("copyEdit.acceptAll")}
      </button>
      <button
        type="button"
        className={primaryButton}
        disabled={session.working === result.chapter}
        onClick={session.applyPanel}
      >
        {t("copyEdit.applyPanel")}
      </button>
      <button type="button" className={secondaryButton} onClick={session.close}>
        {t("copyEdit.close")}
      </button>
    </div>
  );
}

export function CopyEditDialog({ session }: { session: CopyEditSession }) {
  const { t } = useTranslation();
  if (!session.open) return null;
  const { result } = session;
  return (
    <EditDialogFrame
      name="copy-edit"
      title={t("copyEdit.title")}
      width="max-w-6xl"
      onClose={session.close}
      footer={result && <Footer session={session} result={result} />}
    >
      {session.error && (
        <div className="mb-3">
          <FailureMessage text={session.error} />
        </div>
      )}
      {result ? <ResultsScreen session={session} result={result} /> : <StartScreen session={session} />}
    </EditDialogFrame>
  );
}
