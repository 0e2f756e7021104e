// SPDX-License-Identifier: MIT
// The top bar's writing goals: today's progress on a thin bar, a panel with the day's, week's, month's and
// year's progress, and the fields that change the four goals. Unsaved edits count at once.

import { Settings, Target } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";

import { countMarkdownWords } from "@/text/wordCount";
import { useGroupedNumber } from "./numberFormat";
import {
  DEFAULT_WORD_GOALS,
  GOAL_PERIODS,
  goalPercent,
  loadWordGoals,
  parseGoal,
  periodProgress,
  projectWords,
  saveWordGoals,
  type GoalPeriod,
  type WordGoals,
} from "./wordGoals";

/** Each period's name in the panel (`title`), its field's label (`text`) and its bar's colour. */
const PERIOD_TEXT: Record<GoalPeriod, { title: string; text: string; colour: string }> = {
  day: { title: "wordGoal.daily", text: "wordGoal.dailyGoal", colour: "bg-primary" },
  week: { title: "wordGoal.weekly", text: "wordGoal.weeklyGoal", colour: "bg-blue-500" },
  month: { title: "wordGoal.monthly", text: "wordGoal.monthlyGoal", colour: "bg-purple-500" },
  year: { title: "wordGoal.yearly", text: "wordGoal.yearlyGoal", colour: "bg-orange-500" },
};

const NO_PROGRESS: WordGoals = { day: 0, week: 0, month: 0, year: 0 };

function ProgressBar({ percent, colour, thin }: { percent: number; colour: string; thin?: boolean }) {
  return (
    <div className={`${thin ? "h-1" : "h-2"} w-full overflow-hidden rounded-full bg-muted`}>
      <div
        className={`h-full ${percent >= 100 ? "bg-green-500" : colour}`}
        style={{ width: `${percent}%` }}
        data-percent={percent}
      />
    </div>
  );
}

/** Words of the open document not saved yet: its live count minus its saved count. */
function useUnsavedWords(): number {
  const content = useEditorStore((state) => state.content);
  const savedContent = useEditorStore((state) => state.savedContent);
  return useMemo(
    () => (content === savedContent ? 0 : countMarkdownWords(content) - countMarkdownWords(savedContent)),
    [content, savedContent],
  );
}

/** Each period's words: the stored progress of the project's total plus the unsaved edits, at least 0. */
function usePeriodProgress(projectPath: string): WordGoals {
  const chapters = useProjectStore((state) => state.chapters);
  const [stored, setStored] = useState<WordGoals>(NO_PROGRESS);
  const unsaved = useUnsavedWords();
  useEffect(() => {
    let current = true;
    periodProgress(projectPath, projectWords(chapters), new Date())
      .then((progress) => current && setStored(progress))
      .catch((error: unknown) => console.error("Failed to calculate progress:", error));
    return () => {
      current = false;
    };
  }, [projectPath, chapters]);
  return useMemo(
    () =>
      Object.fromEntries(
        GOAL_PERIODS.map((period) => [period, Math.max(0, stored[period] + unsaved)]),
      ) as WordGoals,
    [stored, unsaved],
  );
}

function GoalFields({
  goals,
  onSave,
  onCancel,
}: {
  goals: WordGoals;
  onSave: (goals: WordGoals) => void;
  onCancel: () => void;
}) {
  const { t } = useTranslation();
  const [fields, setFields] = useState(() =>
    Object.fromEntries(GOAL_PERIODS.map((period) => [period, String(goals[period])])),
  );
  const typed = () =>
    Object.fromEntries(
      GOAL_PERIODS.map((period) => [period, parseGoal(fields[period] ?? "", 0)]),
    ) as WordGoals;
  return (
    <form
      className="flex flex-col gap-2"
      onSubmit={(event) => {
        event.preventDefault();
        onSave(typed());
      }}
    >
      {GOAL_PERIODS.map((period) => (
        <label key={period} className="flex items-center justify-between gap-2 text-sm">
          {t(PERIOD_TEXT[period].text)}
          <input
            type="number"
            min={0}
            className="w-28 rounded border bg-background px-2 py-1"
            value={fields[period]}
            onChange={(event) => setFields({ ...fields, [period]: event.target.value })}
          />
        </label>
      ))}
      <div className="flex justify-end gap-2">
        <button type="button" className="rounded border px-2 py-1 text-sm" onClick={onCancel}>
          {t("wordGoal.cancel")}
        </button>
        <button type="submit" className="rounded bg-primary px-2 py-1 text-sm text-primary-foreground">
          {t("wordGoal.save")}
        </button>
      </div>
    </form>
  );
}

export function WordGoalWidget({ projectPath }: { projectPath: string }) {
  const { t } = useTranslation();
  const format = useGroupedNumber();
  const [goals, setGoals] = useState<WordGoals>(DEFAULT_WORD_GOALS);
  const [open, setOpen] = useState(false);
  const [editing, setEditing] = useState(false);
  const progress = usePeriodProgress(projectPath);
  const widget = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let current = true;
    loadWordGoals(projectPath)
      .then((loaded) => current && setGoals(loaded))
      .catch((error: unknown) => console.error("Failed to load word goals:", error));
    return () => {
      current = false;
    };
  }, [projectPath]);

  useEffect(() => {
    if (!open) return;
    const closeOutside = (event: MouseEvent) => {
      if (!widget.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", closeOutside);
    return () => document.removeEventListener("mousedown", closeOutside);
  }, [open]);

  const save = async (typed: WordGoals) => {
    try {
      await saveWordGoals(projectPath, typed);
      setGoals(typed);
      setEditing(false);
    } catch (error) {
      console.error("Failed to save goals:", error);
    }
  };

  const dailyPercent = goalPercent(progress.day, goals.day);
  return (
    <div ref={widget} className="relative" data-testid="word-goal-widget">
      <button
        type="button"
        title={t("wordGoal.title")}
        className="flex flex-col gap-0.5 rounded-md px-2 py-1 text-xs hover:bg-accent"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
      >
        <span className="flex items-center gap-1">
          <Target className="h-3.5 w-3.5" aria-hidden />
          <span data-testid="word-goal-today">
            {format(progress.day)}/{format(goals.day)}
          </span>
        </span>
        <ProgressBar percent={dailyPercent} colour="bg-primary" thin />
      </button>
      {open && (
        <div
          className="absolute right-0 top-full z-30 mt-1 w-72 rounded-md border bg-popover p-3 text-popover-foreground shadow-lg"
          role="dialog"
          aria-label={t("wordGoal.title")}
        >
          <div className="mb-2 flex items-center justify-between">
            <h3 className="text-sm font-semibold">{t("wordGoal.title")}</h3>
            {!editing && (
              <button
                type="button"
                title={t("wordGoal.editGoals")}
                aria-label={t("wordGoal.editGoals")}
                className="rounded p-1 hover:bg-accent"
                onClick={() => setEditing(true)}
              >
                <Settings className="h-3.5 w-3.5" aria-hidden />
              </button>
            )}
          </div>
          {editing ? (
            <GoalFields
              goals={goals}
              onSave={(typed) => void save(typed)}
              onCancel={() => setEditing(false)}
            />
          ) : (
            <ul className="flex flex-col gap-2">
              {GOAL_PERIODS.filter((period) => period === "day" || goals[period] > 0).map((period) => {
                const percent = goalPercent(progress[period], goals[period]);
                return (
                  <li key={period} className="text-sm" data-goal-period={period}>
                    <div className="flex justify-between">
                      <span>{t(PERIOD_TEXT[period].title)}</span>
                      <span>
                        {format(progress[period])} / {format(goals[period])} ({percent}%)
                      </span>
                    </div>
                    <ProgressBar percent={percent} colour={PERIOD_TEXT[period].colour} />
                  </li>
                );
              })}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}
