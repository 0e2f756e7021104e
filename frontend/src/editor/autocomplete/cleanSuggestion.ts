// SPDX-License-Identifier: MIT
// Takes back what the service repeated of the text before the caret: a continuation that starts with one of
// the context's last sentences, or with a long stretch of one, loses that stretch.

const SENTENCES_COMPARED = 3;
const LONG_SENTENCE = 20;
const COMPARED_START = 50;
/** A sentence mark left behind the repeated stretch, with the separators after it. */
const LEFT_BEHIND = /^[.!?]?[,;:\s]+/;

function lastSentences(context: string): string[] {
  const sentences = context
    .split(/[.!?]\s+/)
    .map((sentence) => sentence.trim().toLowerCase())
    .filter((sentence) => sentence !== "");
  return sentences.slice(-SENTENCES_COMPARED);
}

function commonPrefixLength(first: string, second: string): number {
  let length = 0;
  while (length < first.length && length < second.length && first[length] === second[length]) length += 1;
  return length;
}

/** How much of the start of `suggestion` (lower case) repeats `sentence`; 0 for nothing worth removing. */
function overlapWith(suggestion: string, sentence: string): number {
  if (suggestion.startsWith(sentence)) return sentence.length;
  if (sentence.length <= LONG_SENTENCE || !suggestion.startsWith(sentence.slice(0, COMPARED_START))) return 0;
  const common = commonPrefixLength(suggestion, sentence);
  return common > LONG_SENTENCE ? common : 0;
}

/** The suggestion, trimmed, without the stretch it repeats of the context's last sentences. */
export function cleanSuggestion(suggestion: string, context: string): string {
  const trimmed = suggestion.trim();
  const lower = trimmed.toLowerCase();
  for (const sentence of lastSentences(context)) {
    const overlap = overlapWith(lower, sentence);
    if (overlap === 0) continue;
    const rest = trimmed.slice(overlap).replace(LEFT_BEHIND, "").trim();
    return rest === "" ? trimmed : rest;
  }
  return trimmed;
}
