// SPDX-License-Identifier: MIT
// The before-and-after bar under the editor while a selection edit is reviewed.

import { Loader2 } from "lucide-react";
import { useTranslation } from "react-i18next";

import type { SelectionReview } from "./useSelectionReview";

export interface SelectionReviewBarProps {
  review: SelectionReview;
  onAccept: () => void;
  onReject: () => void;
}

export function SelectionReviewBar({ review, onAccept, onReject }: SelectionReviewBarProps) {
  const { t } = useTranslation();
  return (
    <section
      aria-label={t("selectionAI.reviewTitle")}
      data-selection-review={review.loading ? "loading" : "ready"}
      className="border-t bg-card px-4 py-3 text-sm"
    >
      <div className="mb-2 flex items-center justify-between">
        <h3 className="font-semibold">{t("selectionAI.reviewTitle")}</h3>
        <span className="text-xs text-muted-foreground">{review.label}</span>
      </div>
      {review.loading ? (
        <p className="flex items-center gap-2 text-muted-foreground">
          <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
          {t("selectionAI.generating")}
        </p>
      ) : (
        <div className="max-h-40 overflow-y-auto whitespace-pre-wrap rounded-md border p-2">
          <del data-review-before className="text-red-600">
            {review.before}
          </del>
          {" → "}
          <ins data-review-suggestion className="text-green-700 no-underline">
            {review.suggestion}
          </ins>
        </div>
      )}
      <div className="mt-2 flex justify-end gap-2">
        <button
          type="button"
          className="rounded-md border px-3 py-1 hover:bg-accent disabled:opacity-50"
          disabled={review.loading}
          onClick={onReject}
        >
          {t("selectionAI.cancel")}
        </button>
        <button
          type="button"
          className="rounded-md bg-primary px-3 py-1 text-primary-foreground disabled:opacity-50"
          disabled={review.loading || review.suggestion.trim() === ""}
          onClick={onAccept}
        >
          {t("selectionAI.apply")}
        </button>
      </div>
    </section>
  );
}
