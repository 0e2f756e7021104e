// SPDX-License-Identifier: MIT
// "Line Editing": the sentence edits of the passage as cards to accept, reject or rewrite by hand, the
// blueprint switch, and the footer that applies the accepted ones.

import { Loader2 } from "lucide-react";
import { useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";

import { useChatStore } from "@/stores/chatStore";

import {
  EditDialogFrame,
  FailureMessage,
  primaryButton,
  secondaryButton,
  useShowsCost,
} from "../EditDialogFrame";
import type { LineEditItem } from "./lineEditAnswer";
import type { LineEditSession } from "./useLineEdit";

/** A cost in dollars with 6 decimals and in cents with 4. */
export function lineEditCost(cost: number): string {
  return `$${cost.toFixed(6)} (${(cost * 100).toFixed(4)}¢)`;
}

function decisionOf(item: LineEditItem): "accepted" | "rejected" | "pending" {
  return item.accepted === true ? "accepted" : item.accepted === false ? "rejected" : "pending";
}

const BORDER = { accepted: "border-green-500", rejected: "border-red-500", pending: "border-border" };

interface CardProps {
  item: LineEditItem;
  index: number;
  session: LineEditSession;
}

function RewriteEditor({ item, index, session }: CardProps) {
  const { t } = useTranslation();
  const [draft, setDraft] = useState(item.rewrite);
  const onKey = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === "Enter" && (event.metaKey || event.ctrlKey)) {
      event.preventDefault();
      session.saveEdit(index, draft);
    } else if (event.key === "Escape") {
      event.preventDefault();
      session.cancelEditing(index);
    }
  };
  return (
    <div className="mt-1">
      <textarea
        autoFocus
        rows={3}
        value={draft}
        aria-label={t("lineEdit.rewrite")}
        className="w-full rounded-md border bg-background p-2 text-sm"
        onChange={(event) => setDraft(event.target.value)}
        onKeyDown={onKey}
      />
      <div className="mt-1 flex items-center gap-2">
        <button type="button" className={primaryButton} onClick={() => session.saveEdit(index, draft)}>
          {t("lineEdit.save")}
        </button>
        <button type="button" className={secondaryButton} onClick={() => session.cancelEditing(index)}>
          {t("lineEdit.cancel")}
        </button>
        <span className="text-xs text-muted-foreground">{t("lineEdit.editHint")}</span>
      </div>
    </div>
  );
}

function Card({ item, index, session }: CardProps) {
  const { t } = useTranslation();
  const decision = decisionOf(item);
  return (
    <article
      data-line-edit-card={index}
      data-decision={decision}
      className={`rounded-md border-2 p-3 text-sm ${BORDER[decision]}`}
    >
      <h4 className="mb-2 font-semibold">{t("lineEdit.sentence", { num: index + 1 })}</h4>
      <div className="mb-2">
        <div className="text-xs font-semibold text-muted-foreground">{t("lineEdit.original")}</div>
        <p data-line-edit-original>{item.original}</p>
      </div>
      <div className="mb-2">
        <div className="text-xs font-semibold text-muted-foreground">
          {t("lineEdit.rewrite")}
          {item.manuallyEdited && <span className="ml-2 text-blue-600">{t("lineEdit.manuallyEdited")}</span>}
        </div>
        {item.editing ? (
          <RewriteEditor item={item} index={index} session={session} />
        ) : (
          <p data-line-edit-rewrite>{item.rewrite}</p>
        )}
      </div>
      <div className="mb-2">
        <div className="text-xs font-semibold text-muted-foreground">{t("lineEdit.why")}</div>
        <p className="text-muted-foreground">{item.explanation}</p>
      </div>
      {!item.editing && (
        <div className="flex justify-end gap-2">
          <button
            type="button"
            title={t("lineEdit.editTooltip")}
            className={secondaryButton}
            onClick={() => session.startEditing(index)}
          >
            {t("lineEdit.edit")}
          </button>
          <button type="button" className={secondaryButton} onClick={() => session.accept(index)}>
            {t("lineEdit.accept")}
          </button>
          <button type="button" className={secondaryButton} onClick={() => session.reject(index)}>
            {t("lineEdit.reject")}
          </button>
        </div>
      )}
    </article>
  );
}

function BlueprintSwitch({ session, showCost }: { session: LineEditSession; showCost: boolean }) {
  const { t } = useTranslation();
  const hasBlueprint = useChatStore((state) => Boolean(state.authorBlueprint));
  return (
    <label className="flex items-center gap-2 text-sm">
      <input
        type="checkbox"
        checked={session.useBlueprint}
        disabled={!hasBlueprint || session.generating}
        onChange={(event) => session.switchBlueprint(event.target.checked)}
      />
      {t("lineEdit.useBlueprint")}
      {!hasBlueprint && <span className="text-muted-foreground">({t("lineEdit.generateFirst")})</span>}
      {showCost && session.useBlueprint && (
        <span className="text-xs text-muted-foreground">{t("lineEdit.blueprintCost")}</span>
      )}
    </label>
  );
}

function Results({ session, showCost }: { session: LineEditSession; showCost: boolean }) {
  const { t } = useTranslation();
  const { results } = session;
  if (!results) return null;
  return (
    <div data-demo-id="line-edit-results" className="space-y-3">
      <div className="space-y-1 text-sm">
        <p>{t("lineEdit.intro")}</p>
        {results.withBlueprint && <p className="text-blue-600">{t("lineEdit.withBlueprint")}</p>}
        <p className="text-muted-foreground">
          {t("lineEdit.model")}
          {results.model}
          {showCost && <span data-line-edit-cost> · {lineEditCost(results.cost)}</span>}
        </p>
      </div>
      {results.items.length === 0 && <p className="text-sm text-muted-foreground">{t("lineEdit.noEdits")}</p>}
      {results.items.map((item, index) => (
        <Card key={index} item={item} index={index} session={session} />
      ))}
    </div>
  );
}

function Footer({ session }: { session: LineEditSession }) {
  const { t } = useTranslation();
  const items = session.results?.items ?? [];
  const count = (decision: ReturnType<typeof decisionOf>) =>
    items.filter((item) => decisionOf(item) === decision).length;
  return (
    <>
      <p className="text-sm text-muted-foreground" data-line-edit-counts>
        {count("accepted")} {t("lineEdit.accepted")} · {count("rejected")} {t("lineEdit.rejected")} ·{" "}
        {count("pending")} {t("lineEdit.pending")}
      </p>
      <div className="flex gap-2">
        <button type="button" className={secondaryButton} onClick={session.close}>
          {t("lineEdit.cancel")}
        </button>
        <button
          type="button"
          className={secondaryButton}
          disabled={session.generating || session.text === ""}
          onClick={session.regenerate}
        >
          {t("lineEdit.regenerate")}
        </button>
        <button
          type="button"
          data-demo-id="line-edit-apply"
          className={primaryButton}
          disabled={count("accepted") === 0}
          onClick={session.apply}
        >
          {t("lineEdit.apply")}
        </button>
      </div>
    </>
  );
}

export function LineEditDialog({ session }: { session: LineEditSession }) {
  const { t } = useTranslation();
  const showCost = useShowsCost();
  if (!session.open) return null;
  let body;
  if (session.text === "") {
    body = <p className="text-sm text-muted-foreground">{t("lineEdit.noText")}</p>;
  } else {
    body = (
      <div className="space-y-3">
        <BlueprintSwitch session={session} showCost={showCost} />
        {session.error && <FailureMessage text={session.error} />}
        {session.generating && (
          <p className="flex items-center gap-2 text-sm text-muted-foreground">
            <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
            {t("lineEdit.generating")}
          </p>
        )}
        <Results session={session} showCost={showCost} />
      </div>
    );
  }
  return (
    <EditDialogFrame
      name="line-edit"
      title={t("lineEdit.title")}
      onClose={session.close}
      footer={<Footer session={session} />}
    >
      {body}
    </EditDialogFrame>
  );
}
