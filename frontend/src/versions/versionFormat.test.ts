// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { toggleTick, versionAge, versionDate } from "./versionFormat";

const NOW = Date.parse("2026-06-15T12:00:00Z");
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

describe("versionAge", () => {
  it.each([
    [0, "Just now"],
    [MINUTE - 1, "Just now"],
    [MINUTE, "1 minute ago"],
    [2 * MINUTE, "2 minutes ago"],
    [HOUR - 1, "59 minutes ago"],
    [HOUR, "1 hour ago"],
    [DAY - 1, "23 hours ago"],
    [DAY, "1 day ago"],
    [7 * DAY - 1, "6 days ago"],
  ])("%i ms ago reads %s", (elapsed, text) => {
    expect(versionAge(ago(elapsed), NOW)).toBe(text);
  });

  it("gives the United States date from a week on", () => {
    const time = ago(7 * DAY);
    expect(versionAge(time, NOW)).toBe(versionDate(time));
    expect(versionDate("2026-03-04T09:05:00")).toBe("Mar 4, 2026, 09:05 AM");
  });
});

describe("toggleTick", () => {
  it("keeps at most two ticks, a third dropping the older, and unticks a ticked one", () => {
    let ticks = toggleTick([], "a");
    ticks = toggleTick(ticks, "b");
    expect(ticks).toEqual(["a", "b"]);
    ticks = toggleTick(ticks, "c");
    expect(ticks).toEqual(["b", "c"]);
    expect(toggleTick(ticks, "b")).toEqual(["c"]);
  });
});
