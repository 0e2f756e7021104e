// SPDX-License-Identifier: MIT
// How much of what a scaffold needs the conversation has covered: the assistant saying it is ready, or the
// share of six topics the writer has touched and how many messages they wrote.

import i18n from "@/i18n";

import type { ScaffoldMessage } from "./scaffoldModel";

export type MeterStatus = "empty" | "gathering" | "good" | "almost" | "ready";

export interface InformationMeter {
  /** 0 to 100. */
  progress: number;
  status: MeterStatus;
  text: string;
}

/** From this progress on "Generate Scaffold" is offered. */
export const GENERATE_THRESHOLD = 90;

const READY_PHRASES = [
  "ready to scaffold",
  "would you like me to create",
  "shall i create",
  "i think i have enough",
  "ready to generate",
];
const READY_PATTERN = /ready\s+to\s+(?:create|build|generate|make)\s+(?:the|a|your)\s+scaffold/;

const wholeWords = (words: string[]) => new RegExp(`\\b(?:${words.join("|")})\\b`, "i");

const TOPICS: readonly RegExp[] = [
  wholeWords(["story", "plot", "about", "premise", "concept", "idea"]),
  wholeWords([
    "fantasy",
    "thriller",
    "romance",
    "sci-fi",
    "scifi",
    "mystery",
    "horror",
    "drama",
    "literary",
    "contemporary",
    "historical",
    "adventure",
  ]),
  wholeWords(["structure", "act", "chapter", "scene", "part", "beginning", "middle", "end"]),
  wholeWords(["character", "protagonist", "antagonist", "hero", "villain", "mc", "main character", "pov"]),
  wholeWords(["theme", "message", "explore", "examine", "deal with", "question"]),
  wholeWords(["\\d+\\s*(?:k|words|pages)", "short", "novel", "novella", "long", "length"]),
];

const MAX_PROGRESS = 95;

export function informationMeter(messages: readonly ScaffoldMessage[]): InformationMeter {
  const userTexts = messages.filter((message) => message.role === "user").map((message) => message.content);
  if (userTexts.length === 0) {
    return { progress: 0, status: "empty", text: i18n.t("magicScaffold.meterStart") };
  }
  const lastAssistant = [...messages].reverse().find((message) => message.role === "assistant");
  const said = lastAssistant?.content.toLowerCase() ?? "";
  if (READY_PHRASES.some((phrase) => said.includes(phrase)) || READY_PATTERN.test(said)) {
    return { progress: 100, status: "ready", text: i18n.t("magicScaffold.meterReady") };
  }
  const joined = userTexts.join(" ");
  const covered = TOPICS.filter((topic) => topic.test(joined)).length;
  const progress = Math.min(
    (covered / TOPICS.length) * 70 + Math.min((userTexts.length / 4) * 30, 30),
    MAX_PROGRESS,
  );
  if (progress > 70) return { progress, status: "almost", text: i18n.t("magicScaffold.meterAlmost") };
  if (progress > 40) return { progress, status: "good", text: i18n.t("magicScaffold.meterGood") };
  return {
    progress,
    status: "gathering",
    text: i18n.t("magicScaffold.meterCovered", { covered, total: TOPICS.length }),
  };
}
