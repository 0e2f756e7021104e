// SPDX-License-Identifier: MIT
// The writer's standing instruction to the AI, kept by the service and applied there to every AI request.

import { serviceClient } from "@/api/serviceClient";

const AI_BEHAVIOR_PATH = "/api/preferences/ai-behavior";

function bearer(token: string) {
  return { headers: { Authorization: `Bearer ${token}` } };
}

/** The stored instruction; an answer without one reads as empty. */
export async function loadAiBehaviorPrompt(token: string): Promise<string> {
  const answer = await serviceClient.get<{ prompt?: unknown }>(AI_BEHAVIOR_PATH, bearer(token));
  return typeof answer.data?.prompt === "string" ? answer.data.prompt : "";
}

/** Stores `prompt` in place of the stored instruction. */
export async function saveAiBehaviorPrompt(token: string, prompt: string): Promise<void> {
  await serviceClient.post(AI_BEHAVIOR_PATH, { prompt }, bearer(token));
}
