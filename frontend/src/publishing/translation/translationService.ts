// SPDX-License-Identifier: MIT
// The translation request to the maker's service.

import { serviceClient } from "@/api/serviceClient";
import { authorization } from "@/publishing/audio/narrationService";

export interface Translation {
  translatedText: string;
  cost?: number;
}

/** `text` from English into `targetLanguage` (an English language name). No time-out: books are long. */
export async function translateText(text: string, targetLanguage: string): Promise<Translation> {
  const answer = await serviceClient.post<{ translatedText?: unknown; cost?: unknown }>(
    "/api/ai/translate",
    { text, targetLanguage, sourceLanguage: "English" },
    { ...authorization(), timeout: 0 },
  );
  if (typeof answer.data?.translatedText !== "string") throw new Error("No translation in response");
  return {
    translatedText: answer.data.translatedText,
    cost: typeof answer.data.cost === "number" ? answer.data.cost : undefined,
  };
}
