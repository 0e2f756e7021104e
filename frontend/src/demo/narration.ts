// SPDX-License-Identifier: MIT
// Spoken narration of an annotation: the service's speech for the text, played at once.

import { serviceClient } from "@/api/serviceClient";
import { sessionToken } from "@/auth/session";

export const NARRATION_VOLUME = 0.9;
/** How long the runner waits to learn the narration's length. */
export const NARRATION_ANSWER_MS = 5000;

/** The first audio address of the service's answer. */
function audioAddress(data: unknown): string | null {
  const answer = (typeof data === "object" && data !== null ? data : {}) as {
    audioUrls?: unknown;
    audioUrl?: unknown;
  };
  const first: unknown = Array.isArray(answer.audioUrls) ? answer.audioUrls[0] : answer.audioUrl;
  return typeof first === "string" && first !== "" ? first : null;
}

/** Plays `url` and answers its length in milliseconds once known; 0 when the audio fails. */
function playForLength(url: string): Promise<number> {
  return new Promise((resolve) => {
    const audio = new Audio(url);
    audio.volume = NARRATION_VOLUME;
    audio.addEventListener("loadedmetadata", () =>
      resolve(Number.isFinite(audio.duration) ? Math.round(audio.duration * 1000) : 0),
    );
    audio.addEventListener("error", () => resolve(0));
    audio.play().catch(() => resolve(0));
  });
}

async function speak(text: string, voiceId: string): Promise<number> {
  const token = sessionToken();
  try {
    const answer = await serviceClient.post(
      "/api/ai/text-to-speech",
      { text, voiceId, provider: "grok" },
      token ? { headers: { Authorization: `Bearer ${token}` } } : undefined,
    );
    const url = audioAddress(answer.data);
    return url ? await playForLength(url) : 0;
  } catch (error) {
    console.warn("[Demo] Narration failed:", error);
    return 0;
  }
}

/** Speaks `text` in `voiceId`; answers the narration's length in milliseconds, 0 when there is none in time. */
export function narrate(text: string, voiceId: string): Promise<number> {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(0), NARRATION_ANSWER_MS);
    void speak(text, voiceId).then((ms) => {
      clearTimeout(timer);
      resolve(ms);
    });
  });
}
