// SPDX-License-Identifier: MIT
// Asking the service for continuations: the short and long modes through the native command, the agent's
// draft as a stream read straight from the service, which falls back once to the command when it fails
// before any text arrived.

import { CommandApi } from "@/api/commandApi";
import { checkServiceResponse } from "@/api/errors";
import { serviceUrl } from "@/api/serviceClient";
import { readServiceStream } from "@/api/serviceStream";

import { cleanSuggestion } from "./cleanSuggestion";

/** What one generation sends. */
export interface GenerationRequest {
  projectId: string;
  projectPath: string;
  chapterTitle: string;
  contextText: string;
  systemPrompt: string;
  model: string;
}

/** One offered continuation. */
export interface Suggestion {
  text: string;
  reasoning?: string;
}

function suggestionsOf(answer: unknown): Suggestion[] {
  const list = (answer as { suggestions?: unknown } | null)?.suggestions;
  if (!Array.isArray(list)) return [];
  return list.flatMap((item: unknown) => {
    const { text, reasoning } = (item ?? {}) as { text?: unknown; reasoning?: unknown };
    if (typeof text !== "string") return [];
    return [typeof reasoning === "string" ? { text, reasoning } : { text }];
  });
}

/** The command's suggestions, each cleaned against the context; empty ones dropped. */
export async function fetchSuggestions(request: GenerationRequest): Promise<Suggestion[]> {
  const answer = await CommandApi.getAutocompleteSuggestions(
    request.projectId,
    request.projectPath,
    request.chapterTitle,
    request.contextText,
    request.systemPrompt,
    request.model,
  );
  return suggestionsOf(answer)
    .map((suggestion) => ({ ...suggestion, text: cleanSuggestion(suggestion.text, request.contextText) }))
    .filter((suggestion) => suggestion.text !== "");
}

/** Reads the draft stream; `onText` gets the whole text so far after each piece. Answers the raw text. */
async function readDraft(
  body: ReadableStream<Uint8Array>,
  onText: (text: string) => void,
  received: { text: string },
): Promise<void> {
  for await (const piece of readServiceStream(body)) {
    if (piece.error) throw new Error(piece.error);
    if (piece.content) {
      received.text += piece.content;
      onText(received.text);
    }
    if (piece.done) return;
  }
}

/**
 * The agent's draft: streamed from the service with the session token, the growing text handed to
 * `onText`, the cleaned whole text answered. A failure after some text answers that text cleaned; one
 * before any text asks the command once and answers its first suggestion (null when it has none).
 */
export async function streamDraft(
  request: GenerationRequest,
  token: string,
  onText: (text: string) => void,
  signal?: AbortSignal,
): Promise<string | null> {
  const received = { text: "" };
  try {
    const answer = await fetch(serviceUrl("/api/ai/autocomplete"), {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
      body: JSON.stringify({
        contextText: request.contextText,
        systemPrompt: request.systemPrompt,
        model: request.model,
        chapterTitle: request.chapterTitle,
      }),
      signal,
    });
    await checkServiceResponse(answer);
    if (!answer.ok) throw new Error(`HTTP error! status: ${answer.status}`);
    if (!answer.body) throw new Error("No response body");
    await readDraft(answer.body, onText, received);
  } catch (error) {
    if (signal?.aborted) return null;
    console.warn("Streaming autocomplete failed:", error);
    if (received.text === "") {
      const [first] = await fetchSuggestions(request);
      return first ? first.text : null;
    }
  }
  const cleaned = cleanSuggestion(received.text, request.contextText);
  return cleaned === "" ? null : cleaned;
}
