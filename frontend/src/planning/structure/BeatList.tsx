// SPDX-License-Identifier: MIT
// The story beats of the structure view, by order index, under the bar of completed beats; the common beat
// sheet while there are none.

import { Target } from "lucide-react";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";

import type { StoryBeat } from "@/api/records";
import { usePlanningStore } from "@/stores/planningStore";

import { DeleteButton } from "../shared/DeleteButton";
import { EmptyState } from "../shared/EmptyState";
import { logFailure } from "../shared/logFailure";
import { byOrderIndex } from "../shared/ordering";
import { commonBeatSheet } from "./structureRules";

function StoryProgress({ beats }: { beats: readonly StoryBeat[] }) {
  const { t } = useTranslation();
  const width = `${100 / beats.length}%`;
  return (
    <div className="mb-4">
      <p className="mb-1 text-xs font-medium">{t("structure.progress")}</p>
      <div className="flex h-2 overflow-hidden rounded-full bg-muted" data-testid="story-progress">
        {beats
          .filter((beat) => beat.completed)
          .map((beat) => (
            <span key={beat.id} className="h-full bg-primary" style={{ width }} />
          ))}
      </div>
    </div>
  );
}

function BeatSheet() {
  const { t } = useTranslation();
  return (
    <EmptyState icon={Target} title={t("structure.noBeats")} text={t("structure.noBeatsText")}>
      <div className="mt-4 w-64 rounded-lg border p-3 text-left" data-testid="beat-sheet">
        <p className="mb-2 text-xs font-semibold">{t("structure.beatSheetTitle")}</p>
        <ul className="space-y-1 text-xs">
          {commonBeatSheet.map((row) => (
            <li key={row.title} className="flex justify-between">
              <span>{t(row.title)}</span>
              <span>{row.percentage}%</span>
            </li>
          ))}
        </ul>
      </div>
    </EmptyState>
  );
}

export function BeatList({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const beats = usePlanningStore((state) => state.storyBeats);
  const sorted = useMemo(() => byOrderIndex(beats), [beats]);
  if (sorted.length === 0) return <BeatSheet />;
  return (
    <>
      <StoryProgress beats={sorted} />
      <ul className="space-y-2" data-testid="beat-list">
        {sorted.map((beat) => (
          <li key={beat.id} data-beat-id={beat.id} className="flex items-start gap-2 rounded-lg border p-3">
            <input
              type="checkbox"
              readOnly
              checked={beat.completed}
              aria-label={beat.title}
              className="pointer-events-none mt-1"
            />
            <div className="min-w-0 flex-1">
              <div className="flex items-center gap-2">
                <h3 className="text-sm font-semibold">{beat.title}</h3>
                {beat.beat_type && (
                  <span className="rounded-full bg-muted px-2 py-0.5 text-xs">{beat.beat_type}</span>
                )}
              </div>
              {beat.description && <p className="text-sm text-muted-foreground">{beat.description}</p>}
              {typeof beat.percentage === "number" && (
                <p className="text-xs text-muted-foreground" data-beat-percentage>
                  {beat.percentage}% {t("structure.throughStory")}
                </p>
              )}
            </div>
            <DeleteButton
              label={t("structure.deleteBeat")}
              onDelete={() => logFailure(usePlanningStore.getState().deleteStoryBeat(beat.id, projectId))}
            />
          </li>
        ))}
      </ul>
    </>
  );
}
