// SPDX-License-Identifier: MIT
// Serves one message of the spelling worker's protocol; every message gets exactly one answer.
import type { SpellCheckEngine } from "./spellCheckEngine";
import type { CheckRequest, SpellcheckAnswer, SpellcheckRequest, SuggestRequest } from "./types";

function isSuggest(request: SpellcheckRequest): request is SuggestRequest {
  return request.kind === "suggest";
}

/** The answer to `request`: suggestions, findings, or the failure as text, always with the request's id. */
export async function serveMessage(
  engine: SpellCheckEngine,
  request: SpellcheckRequest,
): Promise<SpellcheckAnswer> {
  const id = request.id;
  try {
    if (isSuggest(request)) {
      return { id, suggestions: await engine.getSuggestions(request.word, request.locale) };
    }
    const check: CheckRequest = request;
    return { id, errors: await engine.check(check.text, check.locale, check.options) };
  } catch (error) {
    return { id, error: String(error) };
  }
}
