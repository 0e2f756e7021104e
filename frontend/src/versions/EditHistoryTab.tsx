// SPDX-License-Identifier: MIT
// The versions panel's automatic edit history: one row per saved revision, each restorable.

import { RotateCcw } from "lucide-react";
import { useTranslation } from "react-i18next";

import type { RevisionSummary } from "@/api/records";

import { groupedNumber, versionAge } from "./versionFormat";

interface EditHistoryTabProps {
  revisions: RevisionSummary[];
  loading: boolean;
  onRestore: (revision: RevisionSummary) => void;
}

export function EditHistoryTab({ revisions, loading, onRestore }: EditHistoryTabProps) {
  const { t, i18n } = useTranslation();
  let list;
  if (loading) {
    list = (
      <p className="py-6 text-center text-sm text-muted-foreground">{t("versionControl.loadingHistory")}</p>
    );
  } else if (revisions.length === 0) {
    list = <p className="py-6 text-center text-sm text-muted-foreground">{t("versionControl.noHistory")}</p>;
  } else {
    list = (
      <ul className="space-y-2">
        {revisions.map((revision) => (
          <li
            key={revision.id}
            data-revision-id={revision.id}
            className="flex items-center justify-between gap-3 rounded-md border p-3"
          >
            <div className="min-w-0">
              <div className="truncate font-medium">
                {revision.chapter_title ?? t("versionControl.unknownChapter")}
              </div>
              <div className="truncate text-sm" data-revision-description>
                {revision.change_description}
              </div>
              <div className="text-xs text-muted-foreground">
                {versionAge(revision.created_at)} ·{" "}
                {t("versionControl.wordCount", { words: groupedNumber(revision.word_count, i18n.language) })}
              </div>
            </div>
            <button
              type="button"
              title={t("versionControl.restoreRevision")}
              aria-label={t("versionControl.restoreRevision")}
              className="shrink-0 rounded-md p-1.5 hover:bg-accent"
              onClick={() => onRestore(revision)}
            >
              <RotateCcw className="h-4 w-4" aria-hidden />
            </button>
          </li>
        ))}
      </ul>
    );
  }
  return (
    <div className="space-y-3">
      <div className="rounded-md bg-accent/50 p-3">
        <div className="font-medium">{t("versionControl.automaticHistory")}</div>
        <div className="text-sm text-muted-foreground">{t("versionControl.automaticHistoryHint")}</div>
      </div>
      {list}
    </div>
  );
}
