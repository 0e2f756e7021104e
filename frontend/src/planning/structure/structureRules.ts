// SPDX-License-Identifier: MIT

/** A new act's number: the whole number entered, or the count of acts plus 1 when the field holds none. */
export function newActNumber(entered: string, actCount: number): number {
  const number = Number.parseInt(entered.trim(), 10);
  return Number.isNaN(number) ? actCount + 1 : number;
}

/** The beat sheet shown while a project has no story beats: name key and place in the story. */
export const commonBeatSheet: readonly { title: string; percentage: number }[] = [
  { title: "structure.beatSheet.openingImage", percentage: 0 },
  { title: "structure.beatSheet.setup", percentage: 10 },
  { title: "structure.beatSheet.catalyst", percentage: 12 },
  { title: "structure.beatSheet.debate", percentage: 15 },
  { title: "structure.beatSheet.breakIntoTwo", percentage: 25 },
];
