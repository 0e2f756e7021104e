// SPDX-License-Identifier: MIT
// The four writing goals and their periods, kept as preferences without a project id: each period's base
// is the project's total at the start of the period, stored as "periodKey|total".

import { CommandApi } from "@/api/commandApi";
import type { Chapter } from "@/api/records";

export type GoalPeriod = "day" | "week" | "month" | "year";

export const GOAL_PERIODS: readonly GoalPeriod[] = ["day", "week", "month", "year"];

export type WordGoals = Record<GoalPeriod, number>;

export const DEFAULT_WORD_GOALS: WordGoals = { day: 500, week: 3500, month: 15000, year: 180000 };

const GOAL_KEYS: Record<GoalPeriod, string> = {
  day: "word_goal_daily",
  week: "word_goal_weekly",
  month: "word_goal_monthly",
  year: "word_goal_yearly",
};

/** The project's stored words: the sum of its chapters' counts. */
export function projectWords(chapters: readonly Chapter[]): number {
  return chapters.reduce((sum, chapter) => sum + chapter.word_count, 0);
}

const baseKey = (period: GoalPeriod) => `word_count_base_${period}`;

const dayKey = (date: Date) => `${date.getFullYear()}-${date.getMonth() + 1}-${date.getDate()}`;

/** The local period keys of `now`, numbers without leading zeros; a week is keyed by its Monday. */
export function periodKeys(now: Date): Record<GoalPeriod, string> {
  const monday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - ((now.getDay() + 6) % 7));
  return {
    day: dayKey(now),
    week: `w${dayKey(monday)}`,
    month: `${now.getFullYear()}-${now.getMonth() + 1}`,
    year: String(now.getFullYear()),
  };
}

/** The base of a stored "periodKey|total" when it belongs to `periodKey`, else null. */
export function baseFor(stored: string | null, periodKey: string): number | null {
  if (stored === null) return null;
  const split = stored.lastIndexOf("|");
  if (split < 0 || stored.slice(0, split) !== periodKey) return null;
  const number = stored.slice(split + 1);
  return /^-?\d+$/.test(number) ? Number(number) : null;
}

/** A goal as typed or stored: its integer, or `fallback` when it holds none. */
export function parseGoal(text: string | null, fallback: number): number {
  const value = text === null ? NaN : Number.parseInt(text, 10);
  return Number.isNaN(value) ? fallback : value;
}

export async function loadWordGoals(projectPath: string): Promise<WordGoals> {
  const stored = await Promise.all(
    GOAL_PERIODS.map((period) => CommandApi.getPreference(null, projectPath, GOAL_KEYS[period])),
  );
  return Object.fromEntries(
    GOAL_PERIODS.map((period, index) => [
      period,
      parseGoal(stored[index] ?? null, DEFAULT_WORD_GOALS[period]),
    ]),
  ) as WordGoals;
}

export async function saveWordGoals(projectPath: string, goals: WordGoals): Promise<void> {
  for (const period of GOAL_PERIODS) {
    await CommandApi.setPreference(null, projectPath, GOAL_KEYS[period], String(goals[period]));
  }
}

/**
 * The words written in each period: `total` minus the period's base. A base of another period, or one
 * that cannot be read, starts the period again at `total`.
 */
export async function periodProgress(projectPath: string, total: number, now: Date): Promise<WordGoals> {
  const keys = periodKeys(now);
  const progress = { ...DEFAULT_WORD_GOALS };
  for (const period of GOAL_PERIODS) {
    const stored = await CommandApi.getPreference(null, projectPath, baseKey(period));
    let base = baseFor(stored, keys[period]);
    if (base === null) {
      base = total;
      await CommandApi.setPreference(null, projectPath, baseKey(period), `${keys[period]}|${total}`);
    }
    progress[period] = total - base;
  }
  return progress;
}

/** The share of the goal reached, rounded, from 0 to 100; a goal of 0 is never reached. */
export function goalPercent(progress: number, goal: number): number {
  if (goal <= 0) return 0;
  return Math.min(100, Math.max(0, Math.round((progress / goal) * 100)));
}
