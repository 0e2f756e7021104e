// SPDX-License-Identifier: MIT
// The story bible builder's form and the Markdown it assembles: each part in a fixed order, empty parts
// left out, the whole trimmed.

export interface CharacterEntry {
  name: string;
  description: string;
  traits: string;
  relationships: string;
  arc: string;
}

export interface LocationEntry {
  name: string;
  description: string;
  significance: string;
}

export interface ThemeEntry {
  name: string;
  description: string;
}

export interface BuilderForm {
  characters: CharacterEntry[];
  plotSummary: string;
  subplots: string[];
  timeline: string;
  locations: LocationEntry[];
  worldBuilding: string;
  themes: ThemeEntry[];
  toneAndStyle: string;
  additionalNotes: string;
}

export const emptyCharacter = (): CharacterEntry => ({
  name: "",
  description: "",
  traits: "",
  relationships: "",
  arc: "",
});
export const emptyLocation = (): LocationEntry => ({ name: "", description: "", significance: "" });
export const emptyTheme = (): ThemeEntry => ({ name: "", description: "" });

/** The form as the builder first opens: one empty character, and an existing story bible kept as notes. */
export function initialForm(existing: string | null): BuilderForm {
  return {
    characters: [emptyCharacter()],
    plotSummary: "",
    subplots: [],
    timeline: "",
    locations: [],
    worldBuilding: "",
    themes: [],
    toneAndStyle: "",
    additionalNotes: existing ?? "",
  };
}

const filled = (text: string) => text.trim() !== "";

function labelled(fields: [label: string, text: string][]): string {
  return fields
    .filter(([, text]) => filled(text))
    .map(([label, text]) => `**${label}:** ${text}\n\n`)
    .join("");
}

function section(heading: string, text: string): string {
  return filled(text) ? `# ${heading}\n\n${text}\n\n` : "";
}

function characters(list: CharacterEntry[]): string {
  const named = list.filter((entry) => filled(entry.name));
  if (named.length === 0) return "";
  const body = named.map(
    (entry) =>
      `## ${entry.name}\n` +
      labelled([
        ["Description", entry.description],
        ["Traits", entry.traits],
        ["Relationships", entry.relationships],
        ["Character Arc", entry.arc],
      ]) +
      "\n",
  );
  return `# CHARACTER PROFILES\n\n${body.join("")}`;
}

function subplots(list: string[]): string {
  if (!list.some(filled)) return "";
  // An empty entry keeps its place in the numbering.
  const lines = list.map((text, index) => (filled(text) ? `${index + 1}. ${text}\n` : ""));
  return `# SUBPLOTS\n\n${lines.join("")}\n`;
}

function locations(list: LocationEntry[]): string {
  const named = list.filter((entry) => filled(entry.name));
  if (named.length === 0) return "";
  const body = named.map(
    (entry) =>
      `## ${entry.name}\n` +
      labelled([
        ["Description", entry.description],
        ["Significance", entry.significance],
      ]) +
      "\n",
  );
  return `# LOCATIONS\n\n${body.join("")}`;
}

function themes(list: ThemeEntry[]): string {
  const named = list.filter((entry) => filled(entry.name));
  if (named.length === 0) return "";
  const body = named.map(
    (entry) => `## ${entry.name}\n` + (filled(entry.description) ? `${entry.description}\n\n` : ""),
  );
  return `# THEMES AND MOTIFS\n\n${body.join("")}`;
}

export function assembleStoryBible(form: BuilderForm): string {
  return [
    characters(form.characters),
    section("PLOT SUMMARY", form.plotSummary),
    subplots(form.subplots),
    section("TIMELINE", form.timeline),
    locations(form.locations),
    themes(form.themes),
    section("TONE AND STYLE", form.toneAndStyle),
    section("WORLD-BUILDING", form.worldBuilding),
    section("ADDITIONAL NOTES", form.additionalNotes),
  ]
    .join("")
    .trim();
}
