// SPDX-License-Identifier: MIT
// The audio tools' requests to the maker's service: the voice list, speech for a text, a cloned voice
// and the compiled audiobook, each with the signed-in user's bearer token.

import { serviceClient } from "@/api/serviceClient";
import { sessionToken } from "@/auth/session";

/** Speech and compiling may take minutes for a long chapter or book. */
const LONG_REQUEST_MS = 600_000;

export interface Voice {
  id: string;
  name: string;
  description?: string;
  provider?: string;
  category?: string;
  model?: string;
}

export const DEFAULT_PROVIDER = "grok";
export const DEFAULT_VOICE_ID = "eve";

const defaultVoice = (id: string, name: string, description: string): Voice => ({
  id,
  name,
  description,
  provider: DEFAULT_PROVIDER,
  category: "default",
});

/** The voices offered when the service's list cannot be had. */
export const DefaultVoices: readonly Voice[] = [
  defaultVoice("eve", "Eve", "Energetic, expressive"),
  defaultVoice("ara", "Ara", "Warm, approachable"),
  defaultVoice("rex", "Rex", "Confident, clear"),
  defaultVoice("sal", "Sal", "Balanced narration"),
  defaultVoice("leo", "Leo", "Authoritative, deep"),
];

/** Where a narration is asked from; the service bills each under its own feature. */
export type NarrationFeature = "read_aloud" | "audiobook_production";

export interface Speech {
  audioUrl: string;
  cost?: number;
  duration?: number;
}

/** The request options with the signed-in user's bearer token. */
export function authorization(): { headers: { Authorization: string } } {
  const token = sessionToken();
  if (!token) throw new Error("Please sign in to use AI features.");
  return { headers: { Authorization: `Bearer ${token}` } };
}

const numberOrUndefined = (value: unknown) => (typeof value === "number" ? value : undefined);

function isVoice(value: unknown): value is Voice {
  const voice = value as Voice;
  return (
    typeof value === "object" &&
    value !== null &&
    typeof voice.id === "string" &&
    typeof voice.name === "string"
  );
}

/** The service's voices; fails when the request does. */
export async function fetchVoices(): Promise<Voice[]> {
  const answer = await serviceClient.get<{ voices?: unknown }>("/api/ai/voices", authorization());
  const voices = answer.data?.voices;
  return Array.isArray(voices) ? voices.filter(isVoice) : [];
}

/** Speech of `text` in `voice`. */
export async function textToSpeech(text: string, voice: Voice, feature: NarrationFeature): Promise<Speech> {
  const body: Record<string, unknown> = {
    text,
    provider: voice.provider ?? DEFAULT_PROVIDER,
    voiceId: voice.id,
    stability: 0.5,
    similarityBoost: 0.75,
    feature,
  };
  if (voice.model) body.model = voice.model;
  const answer = await serviceClient.post<{ audioUrl?: unknown; cost?: unknown; duration?: unknown }>(
    "/api/ai/text-to-speech",
    body,
    { ...authorization(), timeout: LONG_REQUEST_MS },
  );
  if (typeof answer.data?.audioUrl !== "string") throw new Error("No audio URL in response");
  return {
    audioUrl: answer.data.audioUrl,
    cost: numberOrUndefined(answer.data.cost),
    duration: numberOrUndefined(answer.data.duration),
  };
}

/** Clones a voice from the sample files; the new voice's id. */
export async function cloneVoice(name: string, description: string, files: readonly File[]): Promise<string> {
  const form = new FormData();
  form.append("name", name);
  form.append("description", description);
  for (const file of files) form.append("files", file, file.name);
  const answer = await serviceClient.post<{ id?: unknown }>("/api/ai/clone-voice", form, {
    headers: { ...authorization().headers, "Content-Type": "multipart/form-data" },
  });
  if (typeof answer.data?.id !== "string") throw new Error("No voice id in response");
  return answer.data.id;
}

/** Joins the narrations into `maxParts` files at most; their addresses. */
export async function combineAudio(audioUrls: readonly string[], maxParts: number): Promise<string[]> {
  const answer = await serviceClient.post<{ audioUrls?: unknown }>(
    "/api/ai/combine-audio",
    { audioUrls, maxParts },
    { ...authorization(), timeout: LONG_REQUEST_MS },
  );
  const urls = answer.data?.audioUrls;
  return Array.isArray(urls) ? urls.filter((url): url is string => typeof url === "string") : [];
}
