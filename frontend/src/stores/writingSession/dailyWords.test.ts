// SPDX-License-Identifier: MIT
import { beforeEach, describe, expect, it, vi } from "vitest";

import {
  dailyWordsKey,
  nextSessionKey,
  readDailyWords,
  readStreak,
  recordSessionWords,
  updateStreak,
} from "./dailyWords";

const day = (date: number, month = 3) => new Date(2026, month - 1, date, 21, 30);

beforeEach(() => window.localStorage.clear());

describe("today's words", () => {
  it("keys the day by the local date with two-digit month and day", () => {
    expect(dailyWordsKey(new Date(2026, 0, 5, 23, 59))).toBe("vorlith_daily_words_2026-01-05");
  });

  it("sums the sessions of the day and keeps each session's latest gain", () => {
    recordSessionWords("a:1", 120, day(4));
    recordSessionWords("a:2", 30, day(4));
    recordSessionWords("a:1", 150, day(4));
    recordSessionWords("a:3", -20, day(4));
    recordSessionWords("a:4", 999, day(5));
    expect(readDailyWords(day(4))).toBe(180);
    expect(JSON.parse(window.localStorage.getItem(dailyWordsKey(day(4))) ?? "")).toEqual({
      "a:1": 150,
      "a:2": 30,
      "a:3": 0,
    });
  });

  it.each([
    ["not JSON", "{oops"],
    ["an array", "[5, 6]"],
    ["a number", "42"],
  ])("reads an entry that is %s as empty", (_name, text) => {
    window.localStorage.setItem(dailyWordsKey(day(4)), text);
    expect(readDailyWords(day(4))).toBe(0);
    recordSessionWords("a:1", 10, day(4));
    expect(readDailyWords(day(4))).toBe(10);
  });

  it("counts only the numbers of an entry", () => {
    window.localStorage.setItem(dailyWordsKey(day(4)), '{"a": 10, "b": "20", "c": null, "d": 5}');
    expect(readDailyWords(day(4))).toBe(15);
  });

  it("ignores a storage that refuses writes", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("QuotaExceededError");
    });
    expect(() => recordSessionWords("a:1", 10, day(4))).not.toThrow();
    expect(readDailyWords(day(4))).toBe(0);
    expect(updateStreak(600, 500, day(4))).toEqual({ lastMet: "vorlith_daily_words_2026-03-04", streak: 1 });
  });

  it("draws one session key per opened document, the page's part shared", () => {
    const [first, second] = [nextSessionKey(), nextSessionKey()];
    expect(first).toMatch(/^\d+-[0-9a-z]{6}:\d+$/);
    expect(second.split(":")[0]).toBe(first.split(":")[0]);
    expect(Number(second.split(":")[1])).toBe(Number(first.split(":")[1]) + 1);
  });
});

describe("the goal streak", () => {
  /** Each step: the day of March, today's words; then the streak stored after it. */
  it.each([
    [
      "met two days in a row",
      [
        [4, 600],
        [5, 500],
      ],
      2,
    ],
    [
      "met three days in a row",
      [
        [4, 600],
        [5, 500],
        [6, 900],
      ],
      3,
    ],
    [
      "met, a missed day, then met again",
      [
        [4, 600],
        [6, 700],
      ],
      1,
    ],
    [
      "met twice on one day",
      [
        [4, 500],
        [4, 900],
      ],
      1,
    ],
    [
      "not met on the second day",
      [
        [4, 600],
        [5, 499],
      ],
      1,
    ],
    [
      "across the end of a month",
      [
        [31, 600],
        [32, 600],
      ],
      2,
    ],
    ["never met", [[4, 100]], 0],
  ])("%s", (_name, steps, streak) => {
    for (const [date, words] of steps as [number, number][]) updateStreak(words, 500, day(date));
    expect(readStreak().streak).toBe(streak);
  });

  it("keeps the stored streak on a day without the goal, and counts nothing while the goal is 0", () => {
    updateStreak(600, 500, day(4));
    updateStreak(600, 500, day(5));
    expect(updateStreak(10, 500, day(6))).toEqual({ lastMet: dailyWordsKey(day(5)), streak: 2 });
    expect(updateStreak(900, 0, day(7)).streak).toBe(2);
  });

  it.each([
    ["missing", null],
    ["not JSON", "{"],
    ["of another shape", '{"lastMet": 4, "streak": "two"}'],
  ])("starts from {null, 0} when the stored streak is %s", (_name, text) => {
    if (text !== null) window.localStorage.setItem("vorlith_goal_streak", text);
    expect(readStreak()).toEqual({ lastMet: null, streak: 0 });
  });
});
