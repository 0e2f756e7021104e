// SPDX-License-Identifier: MIT
// The scaffold's requests to the service's chat endpoint: a chat turn read as a stream piece by piece, and
// a generation phase's answer taken whole, as JSON when the service answers so, else from the stream.

import { checkServiceResponse } from "@/api/errors";
import { serviceUrl } from "@/api/serviceClient";
import { readServiceStream } from "@/api/serviceStream";

import type { ScaffoldMessage } from "./scaffoldModel";

export const CHAT_MAX_TOKENS = 4096;
export const PHASE_MAX_TOKENS = 16384;

export interface ScaffoldRequest {
  token: string;
  model: string;
  message: string;
  history: readonly ScaffoldMessage[];
  systemMessage: string;
  maxTokens: number;
}

function post(request: ScaffoldRequest): Promise<Response> {
  return fetch(serviceUrl("/api/ai/chat"), {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${request.token}` },
    body: JSON.stringify({
      message: request.message,
      contextScope: "project",
      model: request.model,
      conversationHistory: request.history.map(({ role, content }) => ({ role, content })),
      systemMessage: request.systemMessage,
      stream: true,
      maxTokens: request.maxTokens,
      feature: "scaffold",
    }),
  });
}

/**
 * A chat turn: each content piece goes to `onText`; answers the reply's cost when the stream names one. A
 * piece carrying an error fails the turn.
 */
export async function streamChatTurn(
  request: ScaffoldRequest,
  onText: (piece: string) => void,
): Promise<number | undefined> {
  const answer = await post(request);
  await checkServiceResponse(answer);
  if (!answer.ok) throw new Error(`Server error: ${answer.status}`);
  if (!answer.body) throw new Error("No response body");
  let cost: number | undefined;
  for await (const piece of readServiceStream(answer.body)) {
    if (piece.error) throw new Error(piece.error);
    if (piece.content) onText(piece.content);
    if (piece.done && typeof piece.cost === "number") cost = piece.cost;
  }
  return cost;
}

/** A phase's whole answer and its cost. */
export async function callPhase(request: ScaffoldRequest): Promise<{ text: string; cost: number }> {
  const answer = await post(request);
  await checkServiceResponse(answer);
  if (!answer.ok) throw new Error(`Phase call failed: ${answer.status} ${await answer.text()}`);
  if (answer.headers.get("Content-Type")?.includes("application/json")) {
    const whole = (await answer.json()) as { message?: unknown; cost?: unknown };
    return {
      text: typeof whole.message === "string" ? whole.message : "",
      cost: typeof whole.cost === "number" ? whole.cost : 0,
    };
  }
  if (!answer.body) throw new Error("No response body");
  let text = "";
  let cost = 0;
  for await (const piece of readServiceStream(answer.body)) {
    if (piece.error) throw new Error(piece.error);
    if (piece.content) text += piece.content;
    if (piece.done && typeof piece.cost === "number") cost += piece.cost;
  }
  return { text, cost };
}
