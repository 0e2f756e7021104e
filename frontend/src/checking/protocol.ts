// SPDX-License-Identifier: MIT
// Serves one message of the spelling worker's protocol; every message gets exactly one answer.
import type { SpellCheckEngine } from "./spellCheckEngine";
import type { CheckRequest, SpellcheckAnswer, SpellcheckRequest, SuggestRequest } from "@/records/findings";

function isSuggest(request: SpellcheckRequest): request is SuggestRequest {
  return request.kind === "suggest";
}

/** `value` itself, or a TypeError naming the field when a sender posted something else. */
function text(value: unknown, field: string): string {
  if (typeof value !== "string") throw new TypeError(`${field} must be a string, got ${typeof value}`);
  return value;
}

/** The answer to `request`: suggestions, findings, or the failure as text, always with the request's id. */
export async function serveMessage(
  engine: SpellCheckEngine,
  request: SpellcheckRequest,
): Promise<SpellcheckAnswer> {
  const id = request.id;
  try {
    if (isSuggest(request)) {
      return { id, suggestions: await engine.getSuggestions(text(request.word, "word"), request.locale) };
    }
    const check: CheckRequest = request;
    return { id, errors: await engine.check(text(check.text, "text"), check.locale, check.options) };
  } catch (error) {
    return { id, error: String(error) };
  }
}
