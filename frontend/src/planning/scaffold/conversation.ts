// SPDX-License-Identifier: MIT
// The words of the scaffold conversation: the opening greeting, the system messages of the chat turns and
// of the generation phases, and the marker with which the assistant hands over to generation.

import i18n from "@/i18n";

import type { ScaffoldSettings } from "./scaffoldModel";

export const READY_MARKER = "READY_TO_SCAFFOLD";

const t = (key: string, values?: Record<string, unknown>) => i18n.t(`magicScaffold.${key}`, values);

/** The assistant's first message; `existingChapters` is the open project's chapter count. */
export function greeting(settings: ScaffoldSettings, existingChapters: number): string {
  if (existingChapters > 0) {
    return [
      t("greetingExisting", { count: existingChapters }),
      "",
      t("questionExistingStory"),
      t("questionExistingAim"),
      t("questionExistingScope"),
    ].join("\n");
  }
  const paragraphs = [t("greetingBlank")];
  const known = [
    settings.genre ? t("knownGenre", { genre: settings.genre }) : null,
    settings.targetWordCount
      ? t("knownTarget", { target: settings.targetWordCount.toLocaleString("en-US") })
      : null,
  ].filter((item): item is string => item !== null);
  if (known.length > 0) {
    const items = new Intl.ListFormat(i18n.language, { type: "conjunction" }).format(known);
    paragraphs.push(t("knownSettings", { items }));
  }
  const questions = [
    t("questionStory"),
    settings.genre ? null : t("questionGenre"),
    settings.targetWordCount ? null : t("questionTarget"),
  ].filter((question): question is string => question !== null);
  paragraphs.push(t("letsStart"), questions.map((question, index) => `${index + 1}. ${question}`).join("\n"));
  return paragraphs.join("\n\n");
}

function settingsBlock(settings: ScaffoldSettings): string {
  return [
    "Settings:",
    `- Structure: ${settings.structureType === "chapters-and-scenes" ? "Chapters with scenes" : "Chapters only"}`,
    `- Naming: ${settings.namingStyle === "numbered" ? "Numbered chapters" : "Named chapters"}`,
    settings.targetWordCount ? `- Target word count: ${settings.targetWordCount} words` : "",
    settings.genre ? `- Genre: ${settings.genre}` : "",
  ].join("\n");
}

function existingChaptersLine(chapterTitles: readonly string[]): string | null {
  if (chapterTitles.length === 0) return null;
  return `The author already has ${chapterTitles.length} chapters: ${chapterTitles.join(", ")}`;
}

/** The system message of a chat turn. */
export function conversationSystemMessage(
  settings: ScaffoldSettings,
  chapterTitles: readonly string[],
): string {
  return [
    "You are Vorlith, a brilliant book editor and master storyteller who helps the author scaffold their novel.",
    "",
    "Your role is to:",
    "1. Ask probing questions that uncover the author's vision for the story",
    "2. Help shape the plot structure, character arcs, pacing, themes and motifs",
    "3. Keep a conversational, encouraging tone",
    "4. Dig into world-building, antagonists, subplots, power systems, mentor figures, stakes and themes",
    "",
    settingsBlock(settings),
    existingChaptersLine(chapterTitles) ?? "This is a blank project.",
    "",
    "Once you have enough information (usually after 4-6 exchanges), tell the author that you have a great " +
      'picture of their story and suggest they click the "Generate Scaffold" button. Do not generate the ' +
      "scaffold yourself: the system generates it in phases.",
  ].join("\n");
}

/** The system message of a generation phase that asks for `instructions`. */
export function phaseSystemMessage(
  settings: ScaffoldSettings,
  chapterTitles: readonly string[],
  instructions: string,
): string {
  const existing = existingChaptersLine(chapterTitles);
  return [
    "You are a brilliant book editor and master storyteller.",
    settingsBlock(settings),
    ...(existing ? [existing] : []),
    "",
    instructions,
    "",
    "IMPORTANT: Respond ONLY with valid JSON. No markdown, no explanation, no code fences. Just the raw JSON object.",
  ].join("\n");
}

/** A finished reply: the text to keep (null when nothing is left) and whether generation starts now. */
export function splitReply(text: string): { keep: string | null; startGeneration: boolean } {
  const at = text.indexOf(READY_MARKER);
  if (at < 0) return { keep: text, startGeneration: false };
  const before = text.slice(0, at).trim();
  return { keep: before === "" ? null : before, startGeneration: true };
}
