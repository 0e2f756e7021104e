// SPDX-License-Identifier: MIT
// Orders a checker's suggestions by how likely the writer meant them: typing distance, sound and frequency.
import { doubleMetaphone } from "double-metaphone";

import { KEYBOARD_NEIGHBOURS, SOUND_ALIKES, WORD_FREQUENCIES } from "./tables";

/** Suggestions kept after ranking. */
export const RANKED_SUGGESTIONS = 8;

const VOWELS = "aeiou";
const WEAK_LETTERS = "hkwuegn";
const VOWEL_COST = 0.7;
const SOUND_ALIKE_COST = 0.5;
const NEIGHBOUR_COST = 0.6;
const WEAK_LETTER_COST = 0.5;
const TRANSPOSITION_COST = 0.4;
const CODE_LENGTH = 4;
const SOUND_BONUS = 0.4;
const FREQUENCY_BONUS = 0.4;
const FULL_FREQUENCY = 1000;
const SPLIT_BONUS = 0.3;
const POSITION_PENALTY = 0.05;

function substitutionCost(x: string, y: string): number {
  if (VOWELS.includes(x) && VOWELS.includes(y)) return VOWEL_COST;
  if (SOUND_ALIKES[x]?.includes(y)) return SOUND_ALIKE_COST;
  if (KEYBOARD_NEIGHBOURS[x]?.includes(y)) return NEIGHBOUR_COST;
  return 1;
}

/** An edit distance in which likely slips (vowels, sound-alikes, neighbour keys, weak letters, swaps) cost less. */
export function keyboardDistance(a: string, b: string): number {
  const left = a.toLowerCase();
  const right = b.toLowerCase();
  const width = right.length + 1;
  const cells = new Float64Array((left.length + 1) * width);
  const cell = (i: number, j: number): number => cells[i * width + j] ?? 0;
  for (let j = 0; j < width; j += 1) cells[j] = j;
  for (let i = 1; i <= left.length; i += 1) {
    cells[i * width] = i;
    const x = left.charAt(i - 1);
    for (let j = 1; j <= right.length; j += 1) {
      const y = right.charAt(j - 1);
      const diagonal = cell(i - 1, j - 1);
      let value: number;
      if (x === y) {
        value = diagonal;
      } else if (WEAK_LETTERS.includes(x) || WEAK_LETTERS.includes(y)) {
        const deletion = WEAK_LETTERS.includes(x) ? WEAK_LETTER_COST : 1;
        const insertion = WEAK_LETTERS.includes(y) ? WEAK_LETTER_COST : 1;
        value = Math.min(
          diagonal + substitutionCost(x, y),
          cell(i, j - 1) + insertion,
          cell(i - 1, j) + deletion,
        );
      } else {
        value = Math.min(diagonal + substitutionCost(x, y), cell(i, j - 1) + 1, cell(i - 1, j) + 1);
        if (i > 1 && j > 1 && x === right.charAt(j - 2) && left.charAt(i - 2) === y) {
          value = Math.min(value, cell(i - 2, j - 2) + TRANSPOSITION_COST);
        }
      }
      cells[i * width + j] = value;
    }
  }
  return cell(left.length, right.length);
}

/** Double Metaphone primary and alternate codes, cut to four; only A–Z and Ñ contribute. */
export function phoneticCodes(word: string): [string, string] {
  // Letters the library knows beyond A–Z and Ñ become a mark it passes over.
  const [primary, alternate] = doubleMetaphone(word.toUpperCase().replace(/[ÀÊÉÇ]/g, "-"));
  return [primary.slice(0, CODE_LENGTH), alternate.slice(0, CODE_LENGTH)];
}

function soundsAlike(word: [string, string], candidate: string): boolean {
  const [primary, alternate] = word;
  if (primary === "") return false;
  const [candidatePrimary, candidateAlternate] = phoneticCodes(
    candidate.toLowerCase().replace(/[^a-z]/g, ""),
  );
  return (
    candidatePrimary === primary ||
    candidatePrimary === alternate ||
    (candidateAlternate !== "" && (candidateAlternate === primary || candidateAlternate === alternate))
  );
}

/** Re-orders `candidates` (in the checker's order) for `word`, best first, and keeps the first eight. */
export function rankSuggestions(word: string, candidates: readonly string[]): string[] {
  if (candidates.length < 2) return [...candidates];
  const codes = phoneticCodes(word);
  const scored = candidates.map((candidate, position) => {
    let score = keyboardDistance(word, candidate);
    if (soundsAlike(codes, candidate)) score -= SOUND_BONUS;
    const weight = WORD_FREQUENCIES.get(candidate.toLowerCase()) ?? 0;
    score -= FREQUENCY_BONUS * Math.min(weight / FULL_FREQUENCY, 1);
    if (candidate.includes(" ") && position < 2) score -= SPLIT_BONUS;
    score += POSITION_PENALTY * position;
    return { candidate, score };
  });
  scored.sort((first, second) => first.score - second.score);
  return scored.slice(0, RANKED_SUGGESTIONS).map(({ candidate }) => candidate);
}

/** Plain edit distance with unit costs. */
export function levenshtein(a: string, b: string): number {
  let previous = Array.from({ length: b.length + 1 }, (_, j) => j);
  for (let i = 1; i <= a.length; i += 1) {
    const current = [i];
    for (let j = 1; j <= b.length; j += 1) {
      const substitution = (previous[j - 1] ?? 0) + (a.charAt(i - 1) === b.charAt(j - 1) ? 0 : 1);
      current.push(Math.min(substitution, (previous[j] ?? 0) + 1, (current[j - 1] ?? 0) + 1));
    }
    previous = current;
  }
  return previous[b.length] ?? 0;
}
