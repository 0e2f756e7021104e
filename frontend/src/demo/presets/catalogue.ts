// SPDX-License-Identifier: MIT
// The demo novels by name, in the order the settings panel offers them; the first is the default. Their
// stories are apart (`./index`), loaded with the demo's screens and runner.

export const presetCatalogue = [
  {
    id: "lighthouse-keeper",
    name: "The Last Lighthouse Keeper",
    genre: "Middle Grade Literary Fiction",
    description:
      "A twelve-year-old girl, a grandfather she's never met, and a forty-year-old secret hidden in a Maine lighthouse.",
  },
  {
    id: "gatsby",
    name: "The Great Gatsby",
    genre: "Literary Fiction / Jazz Age",
    description:
      "The decadence of the American Dream told through the eyes of a man watching his mysterious neighbor's obsession destroy him.",
  },
] as const;

export type PresetId = (typeof presetCatalogue)[number]["id"];

export const FIRST_PRESET_ID: PresetId = presetCatalogue[0].id;

export function isPresetId(id: string): id is PresetId {
  return presetCatalogue.some((entry) => entry.id === id);
}
