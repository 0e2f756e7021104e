// SPDX-License-Identifier: MIT
// The records of a check and the messages between a sender and the spelling worker.

/** Lowest grammar confidence a check still reports. */
export type Confidence = "high" | "medium" | "low";

/** The options of one check; every field may be left out. */
export interface CheckOptions {
  /** Words that count as correctly spelled (personal dictionary, story vocabulary). */
  extraWords?: string[];
  /** Story names: correct, and the targets of the near-miss hint. */
  names?: string[];
  /** Grammar rule ids switched off. */
  ignoredRules?: string[];
  /** Lowest grammar confidence still reported; "low" when absent. */
  minConfidence?: Confidence;
  /** False drops grammar findings inside quotations, punctuation rules excepted. */
  checkGrammarInDialogue?: boolean;
}

/** A spelling or grammar finding; offsets are UTF-16 code units into the checked text, end exclusive. */
export interface CheckError {
  type: "spelling" | "grammar";
  start: number;
  end: number;
  /** Spelling only: the token as written. */
  word?: string;
  /** Grammar only: the flagged text. */
  text?: string;
  /** Replacements in order of preference. */
  suggestions: string[];
  explanation?: string;
  ruleId?: string;
  confidence?: Confidence;
}

/** Asks for ranked corrections of one word. */
export interface SuggestRequest {
  id: number;
  kind: "suggest";
  word: string;
  locale?: string;
}

/** Asks for the findings of a text; any kind other than "suggest" is a check. */
export interface CheckRequest {
  id: number;
  kind: string;
  text: string;
  locale?: string;
  options?: CheckOptions;
}

export type SpellcheckRequest = SuggestRequest | CheckRequest;

/** The worker's answer: it echoes the request's id with suggestions, findings or the failure as text. */
export type SpellcheckAnswer =
  | { id: number; suggestions: string[] }
  | { id: number; errors: CheckError[] }
  | { id: number; error: string };
