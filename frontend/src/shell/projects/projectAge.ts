// SPDX-License-Identifier: MIT
// How old a recent project's entry is, for the project screen's cards and the recent-projects dialog.

const DAY_MS = 24 * 60 * 60 * 1000;

/** The age of a time text: whole days before `now`, or the local date from a week on. */
export type Age = { days: number } | { date: string };

export function ageOf(time: string, now: Date = new Date()): Age {
  const opened = new Date(time);
  if (Number.isNaN(opened.getTime())) return { date: time };
  const days = Math.max(0, Math.floor((now.getTime() - opened.getTime()) / DAY_MS));
  return days < 7 ? { days } : { date: opened.toLocaleDateString() };
}
