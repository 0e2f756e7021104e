// SPDX-License-Identifier: MIT
// The developmental edit dialog's review screen: the letter, the high-cost notice, the discussion with the
// AI editor and the follow-up input.

import { ArrowLeft } from "lucide-react";
import type { KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";

import type { FollowUpMessage } from "@/api/records";
import { HIGH_COST_USD } from "@/chat/ChatMessages";

import { costFigure, primaryButton, secondaryButton, useRecordTitle } from "./DevEditScreens";
import { ReviewMarkdown } from "./ReviewMarkdown";
import type { DevEditSession, ShownReview } from "./useDevEditSession";

function HighCostNotice({ cost, showFigure }: { cost: number | null; showFigure: boolean }) {
  const { t } = useTranslation();
  if (cost === null || cost < HIGH_COST_USD) return null;
  return (
    <div role="alert" data-cost-warning className="rounded border border-amber-300 bg-amber-50 p-2 text-xs">
      <div className="font-semibold">{t("devEdit.highCostTitle")}</div>
      <div>
        {showFigure ? t("devEdit.highCostAdmin", { cost: cost.toFixed(2) }) : t("devEdit.highCostUser")}
      </div>
    </div>
  );
}

function DiscussionMessage({ message }: { message: FollowUpMessage }) {
  const { t } = useTranslation();
  const mine = message.role === "user";
  return (
    <div
      data-dev-edit-message={message.role}
      className={`rounded-md p-3 text-sm ${mine ? "bg-blue-50" : "border bg-background"}`}
    >
      <div className="mb-1 text-xs font-semibold">{mine ? t("devEdit.you") : t("devEdit.editor")}</div>
      {mine ? (
        <div className="whitespace-pre-wrap">{message.content}</div>
      ) : (
        <ReviewMarkdown text={message.content} />
      )}
    </div>
  );
}

function Discussion({ session }: { session: DevEditSession }) {
  const { t } = useTranslation();
  const { discussion, sending } = session.discussion;
  if (discussion.length === 0 && !sending) return null;
  return (
    <section className="space-y-2" data-dev-edit-discussion>
      <h4 className="font-semibold">{t("devEdit.discussion")}</h4>
      {discussion.map((message, index) => (
        <DiscussionMessage key={`${message.timestamp}-${index}`} message={message} />
      ))}
      {sending && (
        <div data-dev-edit-message="pending" className="rounded-md border p-3 text-sm">
          <div className="mb-1 text-xs font-semibold">{t("devEdit.editor")}</div>
          <div className="italic text-muted-foreground">{t("devEdit.thinking")}</div>
        </div>
      )}
    </section>
  );
}

function FollowUpInput({ session }: { session: DevEditSession }) {
  const { t } = useTranslation();
  const { input, setInput, sending, send } = session.discussion;
  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      send();
    }
  };
  return (
    <div className="space-y-2">
      <label htmlFor="dev-edit-followup" className="block text-sm font-medium">
        {t("devEdit.askFollowUp")}
      </label>
      <div className="flex gap-2">
        <textarea
          id="dev-edit-followup"
          data-demo-id="dev-edit-followup-input"
          rows={2}
          value={input}
          placeholder={t("devEdit.followUpPlaceholder")}
          onChange={(event) => setInput(event.target.value)}
          onKeyDown={onKeyDown}
          className="min-w-0 flex-1 resize-none rounded-md border px-3 py-2 text-sm"
        />
        <button
          type="button"
          data-demo-id="dev-edit-followup-send"
          className={primaryButton}
          disabled={!input.trim() || sending}
          onClick={send}
        >
          {sending ? t("devEdit.sending") : t("devEdit.send")}
        </button>
      </div>
    </div>
  );
}

interface ReviewScreenProps {
  session: DevEditSession;
  review: ShownReview;
  showCost: boolean;
  onClose: () => void;
}

export function ReviewScreen({ session, review, showCost, onClose }: ReviewScreenProps) {
  const { t } = useTranslation();
  const titleOf = useRecordTitle();
  const { record, fresh } = review;
  return (
    <div className="flex flex-col gap-4" data-dev-edit-screen="review">
      <header className="flex flex-wrap items-start justify-between gap-2">
        <div>
          {!fresh && (
            <button
              type="button"
              className="mb-1 flex items-center gap-1 text-sm text-blue-600 hover:underline"
              onClick={session.backToHistory}
            >
              <ArrowLeft className="h-4 w-4" aria-hidden />
              {t("devEdit.backToHistory")}
            </button>
          )}
          <h3 className="text-lg font-semibold">
            {titleOf(record)} - {t("devEdit.developmentalEditing")}
          </h3>
          <p className="text-xs text-muted-foreground" data-dev-edit-usage>
            {t("devEdit.tokens", { tokens: record.tokens_used })}
            {showCost && ` · ${costFigure(record.cost_usd)}`} · {record.model}
          </p>
        </div>
        <div className="flex gap-2">
          {fresh && (
            <button type="button" className={secondaryButton} onClick={session.start}>
              {t("devEdit.regenerate")}
            </button>
          )}
          {session.history.length > 0 && (
            <button type="button" className={secondaryButton} onClick={session.showHistory}>
              {t("devEdit.history")}
            </button>
          )}
        </div>
      </header>
      <HighCostNotice cost={session.lastCost} showFigure={showCost} />
      <article data-demo-id="dev-edit-results" className="text-sm">
        <ReviewMarkdown text={record.content} />
      </article>
      <Discussion session={session} />
      <FollowUpInput session={session} />
      <footer className="flex items-center justify-between border-t pt-3 text-xs text-muted-foreground">
        <span>
          {t("devEdit.generated")}: {new Date(record.timestamp).toLocaleString()}
        </span>
        <button type="button" className={secondaryButton} onClick={onClose}>
          {t("devEdit.close")}
        </button>
      </footer>
    </div>
  );
}
