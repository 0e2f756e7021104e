// SPDX-License-Identifier: MIT
// Dictation's plumbing: the auto-send switch, the native recording as a sound blob, and the service's
// transcription of it.

import { checkServiceResponse } from "@/api/errors";
import { serviceUrl } from "@/api/serviceClient";
import { sessionToken } from "@/auth/session";

export const VOICE_AUTOSEND_KEY = "vorlith_voice_autosend";

export function readAutoSend(): boolean {
  try {
    return window.localStorage.getItem(VOICE_AUTOSEND_KEY) === "true";
  } catch {
    return false;
  }
}

/** The Base64 WAV the native capture answers, as a blob. */
export function wavBlob(base64: string): Blob {
  const bytes = Uint8Array.from(atob(base64), (char) => char.charCodeAt(0));
  return new Blob([bytes], { type: "audio/wav" });
}

/** "recording." with the extension the blob's type names, WAV when it names none of the others. */
export function recordingFileName(type: string): string {
  const extension = ["webm", "mp4", "ogg"].find((name) => type.includes(name)) ?? "wav";
  return `recording.${extension}`;
}

/** The service's transcript of `sound`, untrimmed; fails without a session or on a non-2xx answer. */
export async function transcribe(sound: Blob, projectId: string | null): Promise<string> {
  const token = sessionToken();
  if (!token) throw new Error("Please sign in to use voice input.");
  const form = new FormData();
  form.append("audio", sound, recordingFileName(sound.type));
  form.append("sessionId", projectId ?? "unknown");
  const answer = await fetch(serviceUrl("/api/ai/transcribe"), {
    method: "POST",
    headers: { Authorization: `Bearer ${token}` },
    body: form,
  });
  if (!answer.ok) {
    await checkServiceResponse(answer);
    throw new Error(`Transcription failed: ${answer.status}`);
  }
  const body = (await answer.json()) as { text?: unknown };
  return typeof body.text === "string" ? body.text : "";
}
