// SPDX-License-Identifier: MIT
// How the versions panel writes times and counts: ages in fixed English, dates in the United States form,
// word counts with the locale's digit grouping, and which versions are ticked for a comparison.

const MINUTE_MS = 60_000;
const HOUR_MS = 60 * MINUTE_MS;
const DAY_MS = 24 * HOUR_MS;

function plural(count: number, unit: string): string {
  return `${count} ${unit}${count === 1 ? "" : "s"} ago`;
}

/** A creation time as the United States form: month abbreviation, day, year, two-digit hour and minute. */
export function versionDate(time: string): string {
  return new Date(time).toLocaleString("en-US", {
    month: "short",
    day: "numeric",
    year: "numeric",
    hour: "2-digit",
    minute: "2-digit",
  });
}

/** How long ago `time` was at `now`; a week or more gives the date instead. */
export function versionAge(time: string, now: number = Date.now()): string {
  const elapsed = now - new Date(time).getTime();
  if (elapsed < MINUTE_MS) return "Just now";
  if (elapsed < HOUR_MS) return plural(Math.floor(elapsed / MINUTE_MS), "minute");
  if (elapsed < DAY_MS) return plural(Math.floor(elapsed / HOUR_MS), "hour");
  if (elapsed < 7 * DAY_MS) return plural(Math.floor(elapsed / DAY_MS), "day");
  return versionDate(time);
}

/** A number in the locale's digit grouping. */
export function groupedNumber(value: number, locale: string): string {
  return new Intl.NumberFormat(locale).format(value);
}

/** The ticks after ticking or unticking `id`: at most two, a third drops the older of the two before. */
export function toggleTick(ticked: readonly string[], id: string): string[] {
  if (ticked.includes(id)) return ticked.filter((item) => item !== id);
  return [...ticked.slice(-1), id];
}
