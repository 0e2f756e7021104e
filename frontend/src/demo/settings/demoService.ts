// SPDX-License-Identifier: MIT
// The service requests of the demo settings: background music and the demo novel's pictures.

import { serviceClient } from "@/api/serviceClient";
import { sessionToken } from "@/auth/session";

export const MUSIC_DURATION_S = 120;

function withToken() {
  const token = sessionToken();
  return token ? { headers: { Authorization: `Bearer ${token}` } } : undefined;
}

function firstAddress(data: unknown, keys: readonly string[]): string | null {
  const record = (typeof data === "object" && data !== null ? data : {}) as Record<string, unknown>;
  for (const key of keys) {
    const value = record[key];
    if (typeof value === "string" && value !== "") return value;
  }
  return null;
}

/** The address of a generated music track, or null when the answer names none. */
export async function generateMusic(prompt: string): Promise<string | null> {
  const answer = await serviceClient.post(
    "/api/ai/generate-music",
    { prompt, duration: MUSIC_DURATION_S },
    withToken(),
  );
  return firstAddress(answer.data, ["audio_url", "audioUrl", "url"]);
}

/** The address of a picture generated for `entityName`, or null when the answer names none. */
export async function generateImage(prompt: string, entityName: string): Promise<string | null> {
  const answer = await serviceClient.post(
    "/api/ai/generate-image",
    { prompt, entityName, entityType: "character", size: "1024x1024", quality: "hd", style: "vivid" },
    withToken(),
  );
  return firstAddress(answer.data, ["imageUrl", "url"]);
}
