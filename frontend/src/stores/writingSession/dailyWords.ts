// SPDX-License-Identifier: MIT
// Today's writing in local storage: each session's gain under the day's key, and the streak of days on
// which the daily goal was met. Unreadable entries count as empty; failing writes are ignored.

const DAILY_WORDS_PREFIX = "vorlith_daily_words_";
const STREAK_KEY = "vorlith_goal_streak";

/** The last day the daily goal was met (its daily-words key) and the days in a row up to it. */
export interface GoalStreak {
  lastMet: string | null;
  streak: number;
}

const PAGE_LOADED_AT = Date.now();
const PAGE_TAG = Math.random().toString(36).slice(2, 8).padEnd(6, "0");
let documentsOpened = 0;

/** A new session key for a document opened in this page. */
export function nextSessionKey(): string {
  documentsOpened += 1;
  return `${PAGE_LOADED_AT}-${PAGE_TAG}:${documentsOpened}`;
}

const twoDigits = (value: number) => String(value).padStart(2, "0");

/** The local-storage key of a day's gains: the local date as "YYYY-MM-DD". */
export function dailyWordsKey(date: Date): string {
  return `${DAILY_WORDS_PREFIX}${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())}`;
}

function readJson(key: string): unknown {
  try {
    const text = window.localStorage.getItem(key);
    return text === null ? null : (JSON.parse(text) as unknown);
  } catch {
    return null;
  }
}

function writeJson(key: string, value: unknown): void {
  try {
    window.localStorage.setItem(key, JSON.stringify(value));
  } catch {
    // A full or blocked storage loses only today's tally.
  }
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function readGains(date: Date): Record<string, unknown> {
  const gains = readJson(dailyWordsKey(date));
  return isRecord(gains) ? gains : {};
}

/** The sum of the day's session gains. */
export function readDailyWords(date: Date): number {
  return Object.values(readGains(date)).reduce<number>(
    (sum, gain) => (typeof gain === "number" && Number.isFinite(gain) ? sum + gain : sum),
    0,
  );
}

/** Stores the session's gain (never below 0) in the day's entry. */
export function recordSessionWords(sessionKey: string, words: number, date: Date): void {
  writeJson(dailyWordsKey(date), { ...readGains(date), [sessionKey]: Math.max(0, words) });
}

export function readStreak(): GoalStreak {
  const stored = readJson(STREAK_KEY);
  if (!isRecord(stored)) return { lastMet: null, streak: 0 };
  return {
    lastMet: typeof stored.lastMet === "string" ? stored.lastMet : null,
    streak: typeof stored.streak === "number" && Number.isFinite(stored.streak) ? stored.streak : 0,
  };
}

/**
 * Counts today into the streak once its words reach the goal: one more after a met yesterday, else a new
 * streak of 1. Answers the stored streak.
 */
export function updateStreak(todayWords: number, goal: number, now: Date): GoalStreak {
  const current = readStreak();
  const today = dailyWordsKey(now);
  if (goal <= 0 || todayWords < goal || current.lastMet === today) return current;
  const yesterday = dailyWordsKey(new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1));
  const next = { lastMet: today, streak: current.lastMet === yesterday ? current.streak + 1 : 1 };
  writeJson(STREAK_KEY, next);
  return next;
}
