// SPDX-License-Identifier: MIT
// The generation's progress: one card per phase with its state and, once done, what it produced.

import { Check, Loader2 } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";

import { useShowsCost } from "@/editor/EditDialogFrame";

import { DEFAULT_CHAPTER_COUNT, readBeatSheet } from "./outlineJson";
import type { GenerationPhase } from "./scaffoldModel";
import type { ScaffoldStore } from "./scaffoldStore";

function parsedResult(phase: GenerationPhase): unknown {
  try {
    return phase.result ? JSON.parse(phase.result) : null;
  } catch {
    return null;
  }
}

function PhaseOutcome({ phase }: { phase: GenerationPhase }) {
  const { t } = useTranslation();
  if (phase.status !== "complete") return null;
  if (phase.id === "beat_sheet") {
    const sheet = readBeatSheet(parsedResult(phase));
    if (!sheet) return null;
    return (
      <div className="mt-2 text-xs text-muted-foreground" data-phase-outcome>
        <p>
          {t("magicScaffold.chapterTotal", { count: sheet.chapterCount ?? DEFAULT_CHAPTER_COUNT })}
          {sheet.totalWordCount !== undefined &&
            ` · ${t("magicScaffold.wordTotal", { count: sheet.totalWordCount })}`}
        </p>
        {sheet.themes.length > 0 && <p>{sheet.themes.join(", ")}</p>}
        <ul>
          {sheet.acts.map((act) => (
            <li key={act.name}>{`${act.name} — ${act.chapterRange}`}</li>
          ))}
        </ul>
      </div>
    );
  }
  if (phase.id === "chapters") {
    const list = parsedResult(phase);
    const count = Array.isArray(list) ? list.length : 0;
    return (
      <p className="mt-2 text-xs text-muted-foreground" data-phase-outcome>
        {t("magicScaffold.chaptersOutlined", { count })}
      </p>
    );
  }
  return null;
}

function PhaseMark({ phase, number }: { phase: GenerationPhase; number: number }) {
  const base = "flex h-8 w-8 shrink-0 items-center justify-center rounded-full text-sm font-semibold";
  if (phase.status === "in_progress") {
    return (
      <span className={`${base} bg-purple-100 text-purple-700`}>
        <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
      </span>
    );
  }
  if (phase.status === "complete") {
    return (
      <span className={`${base} bg-green-100 text-green-700`}>
        <Check className="h-4 w-4" aria-hidden />
      </span>
    );
  }
  if (phase.status === "error") return <span className={`${base} bg-red-100 text-red-700`}>!</span>;
  return <span className={`${base} bg-muted text-muted-foreground`}>{number}</span>;
}

export function GeneratingStep({ store }: { store: ScaffoldStore }) {
  const { t } = useTranslation();
  const phases = useStore(store, (state) => state.phases);
  const progress = useStore(store, (state) => state.phaseProgress);
  const costSoFar = useStore(store, (state) => state.costSoFar);
  const showsCost = useShowsCost();
  const finished = phases.filter((phase) => phase.status === "complete").length;
  const running = phases.some((phase) => phase.status === "in_progress");

  return (
    <div className="min-h-0 flex-1 overflow-y-auto p-6">
      <div className="mx-auto flex max-w-xl flex-col gap-4">
        <div className="text-center">
          <h3 className="text-xl font-semibold">{t("magicScaffold.building")}</h3>
          <p className="text-sm text-muted-foreground">{t("magicScaffold.buildingText")}</p>
        </div>
        <ol className="flex flex-col gap-3">
          {phases.map((phase, index) => (
            <li
              key={phase.id}
              data-phase={phase.id}
              data-phase-status={phase.status}
              className="flex gap-3 rounded-lg border p-3"
            >
              <PhaseMark phase={phase} number={index + 1} />
              <div className="min-w-0 flex-1">
                <div className="flex items-center justify-between">
                  <p className="font-medium">{t(`magicScaffold.phases.${phase.textKey}`)}</p>
                  {phase.status === "complete" && (
                    <span className="text-xs text-green-700">{t("magicScaffold.phaseDone")}</span>
                  )}
                </div>
                <p className="text-sm text-muted-foreground">
                  {phase.status === "in_progress" && progress
                    ? progress
                    : t(`magicScaffold.phases.${phase.textKey}Description`)}
                </p>
                <PhaseOutcome phase={phase} />
              </div>
            </li>
          ))}
        </ol>
        <div className="h-1.5 overflow-hidden rounded-full bg-muted">
          <div className="h-full bg-purple-600" style={{ width: `${(finished / phases.length) * 100}%` }} />
        </div>
        <p className="text-center text-sm text-muted-foreground">
          {t("magicScaffold.phaseCount", { current: finished + (running ? 1 : 0), total: phases.length })}
        </p>
        {showsCost && costSoFar > 0 && (
          <p className="text-center text-xs text-muted-foreground">
            {t("magicScaffold.costSoFar", { cost: costSoFar.toFixed(4) })}
          </p>
        )}
      </div>
    </div>
  );
}
