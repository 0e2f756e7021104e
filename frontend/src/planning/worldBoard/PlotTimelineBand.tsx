// SPDX-License-Identifier: MIT
// The band across the top of the board: one column per chapter with its title, which a click edits.

import { useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import type { Chapter } from "@/api/records";
import { dialog } from "@/bridge";
import { useProjectStore } from "@/stores/projectStore";

import { COLUMN_WIDTH } from "./boardModel";

export function PlotTimelineBand({ chapters }: { chapters: readonly Chapter[] }) {
  const { t } = useTranslation();
  const [editing, setEditing] = useState<{ id: string; title: string } | null>(null);

  const rename = async (chapterId: string, title: string) => {
    const project = useProjectStore.getState().currentProject;
    if (!project || title.trim() === "") return;
    try {
      await CommandApi.updateChapterTitle(chapterId, project.path, title.trim());
      setEditing(null);
      await useProjectStore.getState().refreshChapters();
    } catch (failure) {
      await dialog.message(t("worldBuilding.titleFailed", { message: errorText(failure) }));
    }
  };

  return (
    <div
      data-testid="plot-timeline"
      className="absolute left-0 right-0 top-0 h-24 border-b bg-muted/40"
      onClick={(event) => event.stopPropagation()}
    >
      <p className="px-2 pt-1 text-xs font-semibold uppercase text-muted-foreground">
        {t("worldBuilding.plotTimeline")}
      </p>
      {chapters.map((chapter, column) => (
        <div
          key={chapter.id}
          data-band-chapter={chapter.id}
          className="absolute top-6 border-l px-2"
          style={{ left: column * COLUMN_WIDTH, width: COLUMN_WIDTH }}
        >
          {editing?.id === chapter.id ? (
            <input
              autoFocus
              aria-label={t("worldBuilding.chapterTitle")}
              className="w-full rounded border bg-background px-1 py-0.5 text-sm"
              value={editing.title}
              onChange={(event) => setEditing({ id: chapter.id, title: event.target.value })}
              onKeyDown={(event) => {
                if (event.key === "Enter") void rename(chapter.id, editing.title);
                if (event.key === "Escape") setEditing(null);
              }}
            />
          ) : (
            <button
              type="button"
              title={t("worldBuilding.clickToEdit")}
              className="w-full truncate text-left text-sm font-medium hover:underline"
              onClick={() => setEditing({ id: chapter.id, title: chapter.title })}
            >
              {chapter.title}
            </button>
          )}
        </div>
      ))}
    </div>
  );
}
