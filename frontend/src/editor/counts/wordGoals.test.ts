// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { baseFor, goalPercent, loadWordGoals, periodKeys, periodProgress, saveWordGoals } from "./wordGoals";

const PROJECT = "/books/novel.manuscript";

let bridge: FakeBridge;
/** Preferences without a project id, as the native side keeps them. */
let stored: Map<string, string>;
let failing: string | null;

beforeEach(() => {
  stored = new Map();
  failing = null;
  bridge = installFakeBridge((cmd, args) => {
    if (cmd === failing) throw "database is locked";
    expect(args.projectId).toBeNull();
    expect(args.projectPath).toBe(PROJECT);
    const key = args.key as string;
    if (cmd === "get_preference") return stored.get(key) ?? null;
    if (cmd === "set_preference") stored.set(key, args.value as string);
    return null;
  });
});

afterEach(() => bridge.uninstall());

describe("period keys", () => {
  it.each([
    ["a Sunday belongs to the week of the Monday before", new Date(2026, 2, 8, 23, 59), "w2026-3-2"],
    ["a Monday starts its own week", new Date(2026, 2, 9, 0, 0), "w2026-3-9"],
    ["a Saturday", new Date(2026, 2, 14, 12), "w2026-3-9"],
    ["a week that began in the year before", new Date(2027, 0, 2, 9), "w2026-12-28"],
  ])("%s", (_name, date, week) => {
    expect(periodKeys(date).week).toBe(week);
  });

  it("writes day, month and year without leading zeros", () => {
    expect(periodKeys(new Date(2026, 0, 5, 8))).toEqual({
      day: "2026-1-5",
      week: "w2026-1-5",
      month: "2026-1",
      year: "2026",
    });
  });
});

describe("stored bases", () => {
  it.each([
    ["2026-3|1200", "2026-3", 1200],
    ["2026-3|-40", "2026-3", -40],
    ["2026-2|1200", "2026-3", null],
    ["2026-3|", "2026-3", null],
    ["2026-3|12a", "2026-3", null],
    ["2026-3", "2026-3", null],
    [null, "2026-3", null],
  ])("%j in period %s is %j", (text, key, base) => {
    expect(baseFor(text, key)).toBe(base);
  });
});

describe("period progress", () => {
  it("starts every period at the current total, then counts from its base", async () => {
    const march = new Date(2026, 2, 11, 10);
    expect(await periodProgress(PROJECT, 1000, march)).toEqual({ day: 0, week: 0, month: 0, year: 0 });
    expect(stored.get("word_count_base_week")).toBe("w2026-3-9|1000");
    expect(await periodProgress(PROJECT, 1450, new Date(2026, 2, 11, 18))).toEqual({
      day: 450,
      week: 450,
      month: 450,
      year: 450,
    });
  });

  it("resets the monthly base to the current total on the first day of a new month", async () => {
    await periodProgress(PROJECT, 1000, new Date(2026, 2, 30, 10));
    const april = await periodProgress(PROJECT, 1800, new Date(2026, 3, 1, 9));
    expect(april).toEqual({ day: 0, week: 800, month: 0, year: 800 });
    expect(stored.get("word_count_base_month")).toBe("2026-4|1800");
  });

  it("answers a negative progress after more words were deleted than written", async () => {
    await periodProgress(PROJECT, 1000, new Date(2026, 2, 9, 10));
    expect((await periodProgress(PROJECT, 700, new Date(2026, 2, 10, 10))).week).toBe(-300);
  });

  it("replaces an unreadable base", async () => {
    stored.set("word_count_base_year", "2026|many");
    expect((await periodProgress(PROJECT, 500, new Date(2026, 2, 9))).year).toBe(0);
    expect(stored.get("word_count_base_year")).toBe("2026|500");
  });

  it("fails with the native error", async () => {
    failing = "get_preference";
    await expect(periodProgress(PROJECT, 500, new Date())).rejects.toThrow("database is locked");
  });
});

describe("the four goals", () => {
  it("take the defaults where nothing or no number is stored, and come back as saved", async () => {
    stored.set("word_goal_weekly", "4000");
    stored.set("word_goal_monthly", "lots");
    expect(await loadWordGoals(PROJECT)).toEqual({ day: 500, week: 4000, month: 15000, year: 180000 });
    await saveWordGoals(PROJECT, { day: 750, week: 0, month: 20000, year: 200000 });
    expect(stored.get("word_goal_daily")).toBe("750");
    expect(stored.get("word_goal_weekly")).toBe("0");
    expect(await loadWordGoals(PROJECT)).toEqual({ day: 750, week: 0, month: 20000, year: 200000 });
  });

  it.each([
    [250, 500, 50],
    [333, 1000, 33],
    [1200, 500, 100],
    [0, 500, 0],
    [100, 0, 0],
  ])("%i of %i words is %i %", (progress, goal, percent) => {
    expect(goalPercent(progress, goal)).toBe(percent);
  });
});
