// SPDX-License-Identifier: MIT
// Style observations over the whole manuscript's text: echo words, -ly adverbs, filter words, possible
// passives, the spread of sentence lengths, dialogue tags and stock phrases.

import { eitherApostrophe } from "./apostrophes";
import {
  DIALOGUE_TAGS,
  ECHO_STOP_WORDS,
  FILTER_WORDS,
  NOT_ADVERBS,
  PASSIVE_EXCEPTIONS,
  STOCK_PHRASES,
} from "./wordLists";

export type StyleMetricId =
  | "echo-words"
  | "adverbs"
  | "filter-words"
  | "passive-voice"
  | "sentence-variety"
  | "dialogue-tags"
  | "cliches";

export interface StyleExample {
  text: string;
  offset: number;
}

export interface BreakdownEntry {
  word: string;
  count: number;
}

export interface StyleMetric {
  id: StyleMetricId;
  value: number;
  totalWords: number;
  examples: StyleExample[];
  breakdown?: BreakdownEntry[];
}

/** Sentence variety's breakdown entries. */
export const SENTENCE_AVERAGE = "average";
export const SENTENCE_COUNT = "sentences";

const WORD = /\p{L}[\p{L}'’]*/gu;
const MAX_EXAMPLES = 50;
const ECHO_DISTANCE = 40;
const MIN_ECHO_LENGTH = 4;
const MIN_ADVERB_LENGTH = 5;

const BE_FORMS = "was|were|been|being|is|are";
const PASSIVE = new RegExp(
  String.raw`(?<![\p{L}\p{N}_'’])(?:${BE_FORMS})\s+(\p{L}*(?:ed|en))(?: by)?(?![\p{L}\p{N}_])`,
  "giu",
);
const TAG = new RegExp(
  String.raw`["”][ \t]+(?:(?:he|she|they|I|we|you|\p{Lu}\p{L}*)[ \t]+)?(${DIALOGUE_TAGS.join("|")})(?![\p{L}'’])`,
  "gu",
);
/** A stop, with a closing quotation mark right after it and the following whitespace dropped; or a line break. */
const SENTENCE_END = /(?<=[.!?…])["”]?\s*|[\r\n]+/u;
const LETTER = /\p{L}/u;

interface Word {
  text: string;
  /** Lower case, with "’" read as "'". */
  lower: string;
  offset: number;
}

function wordsOf(text: string): Word[] {
  return Array.from(text.matchAll(WORD), (match) => ({
    text: match[0],
    lower: match[0].toLowerCase().replaceAll("’", "'"),
    offset: match.index,
  }));
}

function matchExample(match: RegExpExecArray): StyleExample {
  return { text: match[0], offset: match.index };
}

function wordExample({ text, offset }: Word): StyleExample {
  return { text, offset };
}

function examplesOf(found: readonly StyleExample[]): StyleExample[] {
  return found.slice(0, MAX_EXAMPLES);
}

/** Counts per word, by falling count (first use first among equals). */
function breakdownOf(words: readonly string[]): BreakdownEntry[] {
  const counts = new Map<string, number>();
  for (const word of words) counts.set(word, (counts.get(word) ?? 0) + 1);
  return [...counts].map(([word, count]) => ({ word, count })).sort((a, b) => b.count - a.count);
}

function roundedTenth(value: number): number {
  return Math.round(value * 10) / 10;
}

function isCapitalised(word: string): boolean {
  const first = word.charAt(0);
  return first !== first.toLowerCase();
}

function echoWords(words: readonly Word[]): StyleExample[] {
  const lastUse = new Map<string, number>();
  const echoes: StyleExample[] = [];
  words.forEach((word, index) => {
    if (word.lower.length < MIN_ECHO_LENGTH || ECHO_STOP_WORDS.has(word.lower) || isCapitalised(word.text)) {
      return;
    }
    const last = lastUse.get(word.lower);
    if (last !== undefined && index - last <= ECHO_DISTANCE) echoes.push(wordExample(word));
    lastUse.set(word.lower, index);
  });
  return echoes;
}

function isAdverb(word: Word): boolean {
  return word.lower.length >= MIN_ADVERB_LENGTH && word.lower.endsWith("ly") && !NOT_ADVERBS.has(word.lower);
}

function passives(text: string): StyleExample[] {
  return Array.from(text.matchAll(PASSIVE))
    .filter((match) => !PASSIVE_EXCEPTIONS.has((match[1] ?? "").toLowerCase()))
    .map(matchExample);
}

function sentenceLengths(text: string): number[] {
  return text
    .split(SENTENCE_END)
    .map((sentence) => sentence.trim())
    .filter((sentence) => LETTER.test(sentence))
    .map((sentence) => (sentence.match(WORD) ?? []).length);
}

function sentenceVariety(text: string): { spread: number; breakdown: BreakdownEntry[] } {
  const lengths = sentenceLengths(text);
  const count = Math.max(lengths.length, 1);
  const mean = lengths.reduce((sum, length) => sum + length, 0) / count;
  const variance = lengths.reduce((sum, length) => sum + (length - mean) ** 2, 0) / count;
  return {
    spread: roundedTenth(Math.sqrt(variance)),
    breakdown: [
      { word: SENTENCE_AVERAGE, count: roundedTenth(mean) },
      { word: SENTENCE_COUNT, count: lengths.length },
    ],
  };
}

/** Each stock phrase on its own, so overlapping phrases all count; an apostrophe matches either kind. */
const PHRASES = STOCK_PHRASES.map((phrase) => eitherApostrophe(phrase, "giu"));

function stockPhrases(text: string): StyleExample[] {
  return PHRASES.flatMap((phrase) => Array.from(text.matchAll(phrase), matchExample)).sort(
    (a, b) => a.offset - b.offset,
  );
}

/** The seven style metrics of `text`; none when it holds no words. */
export function computeStyleMetrics(text: string): StyleMetric[] {
  const words = wordsOf(text);
  const totalWords = words.length;
  if (totalWords === 0) return [];
  const metric = (
    id: StyleMetricId,
    value: number,
    examples: StyleExample[],
    breakdown?: BreakdownEntry[],
  ) => ({
    id,
    value,
    totalWords,
    examples: examplesOf(examples),
    ...(breakdown ? { breakdown } : {}),
  });
  const echoes = echoWords(words);
  const adverbs = words.filter(isAdverb);
  const filters = words.filter((word) => FILTER_WORDS.has(word.lower));
  const passive = passives(text);
  const variety = sentenceVariety(text);
  const tags = Array.from(text.matchAll(TAG), (match) => match[1] ?? "");
  const phrases = stockPhrases(text);
  return [
    metric("echo-words", echoes.length, echoes),
    metric("adverbs", Math.round((adverbs.length / totalWords) * 1000) / 10, adverbs.map(wordExample)),
    metric(
      "filter-words",
      filters.length,
      filters.map(wordExample),
      breakdownOf(filters.map((word) => word.lower)),
    ),
    metric("passive-voice", passive.length, passive),
    metric("sentence-variety", variety.spread, [], variety.breakdown),
    metric("dialogue-tags", tags.length, [], breakdownOf(tags)),
    metric("cliches", phrases.length, phrases),
  ];
}
