// SPDX-License-Identifier: MIT
// The bar under the editor while a copy edit is reviewed: the current change and the buttons that take,
// drop or step through the changes and end the review.

import { ChevronLeft, ChevronRight } from "lucide-react";
import { useTranslation } from "react-i18next";

import { secondaryButton, primaryButton } from "../EditDialogFrame";
import { pendingPosition } from "./copyEditHunks";
import type { CopyEditReview, CopyEditReviewSession } from "./useCopyEditReview";

const STEPS = [
  { key: "previous", icon: ChevronLeft },
  { key: "next", icon: ChevronRight },
] as const;

export function CopyEditReviewBar({
  review,
  session,
}: {
  review: CopyEditReview;
  session: CopyEditReviewSession;
}) {
  const { t } = useTranslation();
  const position = pendingPosition(review.hunks, review.current);
  const hunk = position ? review.hunks[review.current] : undefined;
  return (
    <section
      aria-label={t("copyEditReview.title")}
      data-copy-edit-review={hunk?.id ?? "done"}
      className="border-t bg-card px-4 py-3 text-sm"
    >
      <div className="mb-2 flex items-center justify-between">
        <h3 className="font-semibold">{t("copyEditReview.title")}</h3>
        <span className="text-xs text-muted-foreground" data-copy-edit-position>
          {position ? t("copyEditReview.position", position) : t("copyEditReview.allReviewed")}
        </span>
      </div>
      {hunk && (
        <div className="mb-2 max-h-32 overflow-y-auto whitespace-pre-wrap rounded-md border p-2">
          <del data-hunk-delete className="text-red-600">
            {hunk.deleteText}
          </del>
          {" → "}
          <ins data-hunk-insert className="text-green-700 no-underline">
            {hunk.insertText}
          </ins>
        </div>
      )}
      <div className="flex flex-wrap items-center justify-end gap-2">
        {STEPS.map(({ key, icon: Icon }) => (
          <button
            key={key}
            type="button"
            aria-label={t(`copyEditReview.${key}`)}
            title={t(`copyEditReview.${key}`)}
            className={secondaryButton}
            disabled={!hunk}
            onClick={() => session[key]()}
          >
            <Icon className="h-4 w-4" aria-hidden />
          </button>
        ))}
        <button type="button" className={secondaryButton} disabled={!hunk} onClick={session.reject}>
          {t("copyEditReview.reject")}
        </button>
        <button type="button" className={primaryButton} disabled={!hunk} onClick={session.accept}>
          {t("copyEditReview.accept")}
        </button>
        <button type="button" className={secondaryButton} onClick={session.acceptAll}>
          {t("copyEditReview.acceptAll")}
        </button>
        <button type="button" className={secondaryButton} onClick={session.done}>
          {t("copyEditReview.done")}
        </button>
        <button type="button" className={secondaryButton} onClick={session.cancel}>
          {t("copyEditReview.cancel")}
        </button>
      </div>
    </section>
  );
}
