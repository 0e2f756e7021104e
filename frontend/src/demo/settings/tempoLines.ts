// SPDX-License-Identifier: MIT
// What the marketing tempo does to a typed input and a pause, as the panel explains it.

/** Seconds a 200-character input takes at `speed` times the typing speed (about 8 s at 1x). */
export function typingSeconds(speed: number): number {
  return Math.round(8000 / speed / 1000);
}

/** Seconds a 3 s pause takes at `multiplier`, to one decimal. */
export function pauseSeconds(multiplier: number): string {
  return (3 * multiplier).toFixed(1);
}

export function percent(multiplier: number): number {
  return Math.round(multiplier * 100);
}
