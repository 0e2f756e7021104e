// SPDX-License-Identifier: MIT
// Reading the demo novel back from the JSON editor's text.

import i18n from "@/i18n";
import type { StoryContent } from "@/records/storyContent";

const REQUIRED_FIELDS = ["title", "genre", "characters"] as const;

export type ParsedStory = { story: StoryContent } | { error: string };

/** The story in `text`, or the error to show: text that does not parse, or a required field missing. */
export function parseStoryContent(text: string): ParsedStory {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    return { error: i18n.t("demoSettings.invalidJson", { message: (error as Error).message }) };
  }
  const record = (typeof parsed === "object" && parsed !== null ? parsed : {}) as Record<string, unknown>;
  if (REQUIRED_FIELDS.some((field) => !record[field])) {
    return { error: i18n.t("demoSettings.missingFields") };
  }
  return { story: parsed as StoryContent };
}
