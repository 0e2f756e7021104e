// SPDX-License-Identifier: MIT
// The 31 pattern rules of the grammar check: phrase rules, common and dialogue rules, unmatched quotes and
// the manuscript's consistency rules, each a single left-to-right scan over the checked text.

import {
  CAPITALISED_TAG_VERBS,
  CONSONANT_SOUND_PREFIXES,
  isAbbreviationPeriod,
  isAllCapital,
  isOpeningPosition,
  REPEATABLE_WORDS,
  startsWithAny,
  TAG_VERBS,
  VOWEL_SOUND_INITIALS,
  VOWEL_SOUND_PREFIXES,
  wordBefore,
  ABBREVIATIONS,
} from "./grammarWords";
import { KeptFindings } from "./keptFindings";
import type { CheckError, Confidence } from "@/records/findings";

/** A fixed phrase: where it matches, `replace` inside the flagged text becomes `replacement`. */
export interface PhraseRule {
  id: string;
  pattern: RegExp;
  replace: RegExp;
  replacement: string;
  /** Only this many characters of the match are flagged. */
  flagLength?: number;
  explanation: string;
  confidence: Confidence;
}

/** What a rule's builder makes of one match: nothing, or the flagged text, where it starts and the fixes. */
interface Built {
  start: number;
  text: string;
  suggestions: string[];
}

/** A rule that scans with `pattern` and lets `build` inspect each match and the whole text. */
interface ScanRule {
  id: string;
  pattern: RegExp;
  build: (match: RegExpExecArray, text: string) => Built | null;
  explanation: string;
  confidence: Confidence;
}

const phrase = (
  id: string,
  pattern: string,
  replace: string,
  replacement: string,
  explanation: string,
  confidence: Confidence,
  flagLength?: number,
): PhraseRule => ({
  id,
  pattern: new RegExp(pattern, "gi"),
  replace: new RegExp(replace, "i"),
  replacement,
  flagLength,
  explanation,
  confidence,
});

export const PHRASE_RULES: readonly PhraseRule[] = [
  phrase(
    "modal-of",
    String.raw`\b(could|should|would|might|must)\s+of\b`,
    String.raw`\s+of`,
    " have",
    'Use "have" instead of "of" after modal verbs',
    "high",
  ),
  phrase(
    "your-youre",
    String.raw`\byour\s+(going|welcome)\b`,
    "your",
    "you're",
    'Did you mean "you\'re" (you are)?',
    "high",
    4,
  ),
  phrase(
    "its-its",
    String.raw`\bits\s+(a|the|not|been|going)\b`,
    "its",
    "it's",
    'Did you mean "it\'s" (it is)?',
    "high",
    3,
  ),
  phrase(
    "then-than",
    String.raw`\b(better|worse|more|less|rather|bigger|smaller|faster|slower|higher|lower|older|younger|taller|shorter|stronger|weaker|easier|harder)\s+then\b`,
    String.raw`\bthen\b`,
    "than",
    'Use "than" for comparisons',
    "high",
  ),
  phrase(
    "affect-effect",
    String.raw`\b(the|an?|no|any|this|every)\s+affect\b`,
    String.raw`\baffect\b`,
    "effect",
    'Use "effect" as a noun (the result)',
    "medium",
  ),
  phrase(
    "loose-lose",
    String.raw`\b(will|would|could|might|don't|didn't|can't|won't|to|gonna|going\s+to)\s+loose\b`,
    String.raw`\bloose\b`,
    "lose",
    '"Loose" means not tight. Did you mean "lose" (opposite of win/find)?',
    "medium",
  ),
  phrase(
    "lead-led",
    String.raw`\b(had|have|has)\s+lead\b`,
    String.raw`\blead\b`,
    "led",
    'The past tense of "lead" is "led"',
    "medium",
  ),
  phrase(
    "passed-past",
    String.raw`\b(walked|drove|ran|rushed|hurried|strolled)\s+passed\b`,
    String.raw`\bpassed\b`,
    "past",
    'Use "past" as a preposition (walked past). "Passed" is the past tense of "pass".',
    "high",
  ),
  phrase(
    "breathe-breath",
    String.raw`\b(a|deep|his|her|their|my|your|the|each|every)\s+breathe\b`,
    String.raw`\bbreathe\b`,
    "breath",
    '"Breathe" is a verb. The noun is "breath".',
    "high",
  ),
  phrase(
    "breath-breathe",
    String.raw`\b(to|couldn't|can't|could|would|didn't|cannot)\s+breath\b`,
    String.raw`\bbreath\b`,
    "breathe",
    '"Breath" is a noun. The verb is "breathe".',
    "high",
  ),
  phrase(
    "whose-whos",
    String.raw`\bwhose\s+(going|been|coming|leaving|doing)\b`,
    String.raw`\bwhose\b`,
    "who's",
    'Did you mean "who\'s" (who is/who has)?',
    "high",
  ),
  phrase(
    "were-where",
    String.raw`\bwere\s+(is|are|did|do|does)\b`,
    String.raw`\bwere\b`,
    "where",
    'Did you mean "where" (location)?',
    "medium",
  ),
  phrase(
    "less-fewer",
    String.raw`\bless\s+(people|things|items|books|words|pages|chapters|friends|children|students|mistakes|errors|problems|options|choices)\b`,
    String.raw`\bless\b`,
    "fewer",
    'Use "fewer" for countable nouns, "less" for uncountable',
    "low",
  ),
  phrase(
    "piqued",
    String.raw`\b(peaked|peeked)\s+(my|his|her|their|our|your|its|the)\s+(interest|curiosity)\b`,
    String.raw`\b(peaked|peeked)\b`,
    "piqued",
    'The phrase is "piqued interest" (aroused), not "peaked" or "peeked"',
    "high",
  ),
  phrase(
    "faze-phase",
    String.raw`\b(didn't|doesn't|won't|wouldn't|couldn't|barely|hardly|never)\s+phase\s+(him|her|them|me|us|you)\b`,
    String.raw`\bphase\b`,
    "faze",
    '"Faze" means to disturb. "Phase" means a stage or period.',
    "high",
  ),
];

/** `word` with its first letter in capitals. */
function capitalised(word: string): string {
  return word.charAt(0).toUpperCase() + word.slice(1);
}

/** `replacement` with its first letter in capitals when the first letter of `replaced` is a capital. */
function inCaseOf(replaced: string, replacement: string): string {
  const letter = /\p{L}/u.exec(replaced)?.[0] ?? "";
  if (letter === "" || letter === letter.toLowerCase()) return replacement;
  return replacement.replace(/\p{L}/u, (first) => first.toUpperCase());
}

function phraseFinding(rule: PhraseRule, match: RegExpExecArray): CheckError {
  const text = rule.flagLength === undefined ? match[0] : match[0].slice(0, rule.flagLength);
  const suggestion = text.replace(rule.replace, (replaced) => inCaseOf(replaced, rule.replacement));
  return grammarFinding(rule, match.index, text, [suggestion]);
}

function grammarFinding(
  rule: { id: string; explanation: string; confidence: Confidence },
  start: number,
  text: string,
  suggestions: string[],
): CheckError {
  return {
    type: "grammar",
    start,
    end: start + text.length,
    text,
    suggestions,
    explanation: rule.explanation,
    ruleId: rule.id,
    confidence: rule.confidence,
  };
}

/** Every match of the global `pattern` over `text` in text order; a zero-length match only advances the search. */
function* matches(pattern: RegExp, text: string): Generator<RegExpExecArray> {
  const scan = new RegExp(pattern);
  for (let match = scan.exec(text); match !== null; match = scan.exec(text)) {
    if (match[0] === "") scan.lastIndex += 1;
    else yield match;
  }
}

/** The findings of the phrase rules, all kept, overlapping or not. */
function phraseFindings(text: string, rules: readonly PhraseRule[]): CheckError[] {
  return rules.flatMap((rule) => [...matches(rule.pattern, text)].map((match) => phraseFinding(rule, match)));
}

const words = (list: readonly string[]) => list.join("|");
/** A dialogue tag's optional subject and the spaces after it. */
const TAG_SUBJECT = String.raw`(?:(?:he|she|they|I|we|you|it|[A-Z][a-z]+)[ \t]+)?`;

/** Whether the text at `position` starts a line: the text's start or just after a line break. */
function atLineStart(text: string, position: number): boolean {
  return position === 0 || text[position - 1] === "\n" || text[position - 1] === "\r";
}

/** The flagged run at `offset` within `match`. */
function within(match: RegExpExecArray, offset: number, text: string, suggestions: string[]): Built {
  return { start: match.index + offset, text, suggestions };
}

const LONGEST_PREFIX = Math.max(...CONSONANT_SOUND_PREFIXES.map((prefix) => prefix.length));

const COMMON_RULES: readonly ScanRule[] = [
  {
    id: "a-an",
    pattern: /\b([aA])[ \t]+([aeiouAEIOU][A-Za-z]*)/g,
    build: (match, text) => {
      const word = match[2] ?? "";
      // "u-" reaches past the letters of the word.
      const start = match.index + match[0].length - word.length;
      const head = text.slice(start, start + LONGEST_PREFIX);
      if (isAllCapital(word) || startsWithAny(head, CONSONANT_SOUND_PREFIXES)) return null;
      const article = match[1] === "A" ? "An" : "an";
      return within(match, 0, match[0], [article + match[0].slice(1)]);
    },
    explanation: 'Use "an" before words starting with a vowel sound',
    confidence: "medium",
  },
  {
    id: "an-a",
    pattern: /\b([aA][nN])[ \t]+([b-df-hj-np-tv-zB-DF-HJ-NP-TV-Z][A-Za-z]*)/g,
    build: (match) => {
      const word = match[2] ?? "";
      if (isAllCapital(word) || startsWithAny(word, VOWEL_SOUND_PREFIXES)) return null;
      const article = match[0].startsWith("A") ? "A" : "a";
      return within(match, 0, match[0], [article + match[0].slice(2)]);
    },
    explanation: 'Use "a" before words starting with a consonant sound',
    confidence: "medium",
  },
  {
    id: "a-an-acronym",
    pattern: /\b([aA]n?)[ \t]+([A-Z]{2,})\b/g,
    build: (match) => {
      const article = match[1] ?? "";
      const acronym = match[2] ?? "";
      const wanted = VOWEL_SOUND_INITIALS.includes(acronym.charAt(0)) ? "an" : "a";
      if (article.toLowerCase() === wanted) return null;
      const written = article.startsWith("A") ? capitalised(wanted) : wanted;
      return within(match, 0, match[0], [`${written} ${acronym}`]);
    },
    explanation: 'Choose "a" or "an" by how the acronym is spoken (an FBI agent, a UFO)',
    confidence: "low",
  },
  {
    id: "spacing-double",
    pattern: / {2,}/g,
    build: (match, text) => {
      const after = text[match.index + match[0].length];
      if (atLineStart(text, match.index) || after === undefined || after === "\n" || after === "\r") {
        return null;
      }
      return within(match, 0, match[0], [" "]);
    },
    explanation: "Remove extra spaces",
    confidence: "high",
  },
  {
    id: "spacing-before-punct",
    pattern: /[ \t]+([.,;!?])/g,
    build: (match, text) => {
      if (atLineStart(text, match.index) || text[match.index - 1] === ".") return null;
      const mark = match[1] ?? "";
      const after = match.index + match[0].length;
      if (mark === "." && (text[after] === "." || text.startsWith(" .", after))) return null;
      return within(match, 0, match[0], [mark]);
    },
    explanation: "Remove the space before punctuation",
    confidence: "high",
  },
  {
    id: "spacing-after-punct",
    pattern: /[a-z]([,;!?])([A-Za-z])/g,
    build: (match) => within(match, 1, match[0].slice(1), [`${match[1]} ${match[2]}`]),
    explanation: "Add a space after punctuation",
    confidence: "medium",
  },
  {
    id: "its-self",
    pattern: /\bits[ \t]+self\b/gi,
    build: (match) => within(match, 0, match[0], [match[0].startsWith("I") ? "Itself" : "itself"]),
    explanation: 'Use "itself" instead of "its self"',
    confidence: "high",
  },
  {
    id: "capitalize-sentence",
    pattern: /([.!?])[ \t]+([a-z])/g,
    build: (match, text) => {
      const period = match.index;
      if (match[1] === "." && (isAbbreviationPeriod(text, period) || isInitialism(text, period))) return null;
      return within(match, 0, match[0], [match[0].slice(0, -1) + match[0].slice(-1).toUpperCase()]);
    },
    explanation: "Capitalize the first letter after a sentence",
    confidence: "medium",
  },
  {
    id: "repeated-word",
    // The boundary after the first word spares the engine trying its shorter prefixes.
    pattern: /\b(\w+)\b[ \t]+\1\b/gi,
    build: (match) => {
      const word = match[1] ?? "";
      if (REPEATABLE_WORDS.has(word.toLowerCase())) return null;
      return within(match, 0, match[0], [word]);
    },
    explanation: "Remove repeated word",
    confidence: "medium",
  },
];

/** Whether the two characters before the period at `period` are a period and a letter, as in "e.g.". */
function isInitialism(text: string, period: number): boolean {
  return text[period - 2] === "." && /\p{L}/u.test(text[period - 1] ?? "");
}

const DIALOGUE_RULES: readonly ScanRule[] = [
  {
    id: "dialogue-tag-case",
    pattern: new RegExp(
      String.raw`["\u201c][^"\u201d\n\r]+,["\u201d][ \t]+(${words(CAPITALISED_TAG_VERBS)})\b`,
      "g",
    ),
    build: (match) => {
      const verb = match[1] ?? "";
      const offset = match[0].length - verb.length;
      return within(match, offset, verb, [verb.charAt(0).toLowerCase() + verb.slice(1)]);
    },
    explanation: "Dialogue tags after quotes should be lowercase",
    confidence: "high",
  },
  {
    id: "dialogue-tag-comma",
    pattern: new RegExp(
      String.raw`["\u201c]([^"\u201d!?\n\r]+)(["\u201d])[ \t]+${TAG_SUBJECT}(?:${words(TAG_VERBS)})\b`,
      "g",
    ),
    build: (match) => {
      const content = match[1] ?? "";
      const quote = match[2] ?? "";
      if (/[,.\u2014\u2013\u2026-]$/.test(content)) return null;
      return within(match, 1 + content.length, quote, ["," + quote]);
    },
    explanation: "Add a comma before the closing quote when a dialogue tag follows",
    confidence: "medium",
  },
  {
    id: "dialogue-tag-period",
    pattern: new RegExp(String.raw`[^\s.]\.(["\u201d])[ \t]+${TAG_SUBJECT}(?:${words(TAG_VERBS)})\b`, "g"),
    build: (match, text) => {
      if (ABBREVIATIONS.has(wordBefore(text, match.index + 1))) return null;
      const quote = match[1] ?? "";
      return within(match, 1, "." + quote, ["," + quote]);
    },
    explanation: "Use a comma, not a period, before a dialogue tag",
    confidence: "high",
  },
];

function scanFindings(rule: ScanRule, text: string): CheckError[] {
  const found: CheckError[] = [];
  for (const match of matches(rule.pattern, text)) {
    const built = rule.build(match, text);
    if (built === null) continue;
    const suggestions = built.suggestions.filter((entry) => entry !== "" && entry !== built.text);
    found.push(grammarFinding(rule, built.start, built.text, suggestions));
  }
  return found;
}

const UNMATCHED = { id: "quotes-unmatched", confidence: "medium" as const };
const NEVER_CLOSED = "Quotation is never closed in this paragraph";
const NEVER_OPENED = "Closing quotation mark without an opening one";

/** Whether the first line after `lineEnd` that is not blank opens with a curly quote. */
function nextLineOpensQuote(text: string, lineEnd: number): boolean {
  const next = /\S/g;
  next.lastIndex = lineEnd;
  return next.exec(text)?.[0] === "\u201c";
}

/** Curly closing quotes without an opening one, and openings never closed in their line unless the next
 *  non-blank line opens a quotation too (a quotation running on over several paragraphs). */
function unmatchedQuoteFindings(text: string): CheckError[] {
  const found: CheckError[] = [];
  let open = 0;
  let lastOpening = -1;
  for (const mark of text.matchAll(/[\u201c\u201d\n]|$/g)) {
    if (mark[0] === "\u201c") {
      open += 1;
      lastOpening = mark.index;
    } else if (mark[0] === "\u201d") {
      if (open > 0) open -= 1;
      else found.push(grammarFinding({ ...UNMATCHED, explanation: NEVER_OPENED }, mark.index, "\u201d", []));
    } else {
      if (open > 0 && !nextLineOpensQuote(text, mark.index)) {
        found.push(grammarFinding({ ...UNMATCHED, explanation: NEVER_CLOSED }, lastOpening, "\u201c", []));
      }
      open = 0;
    }
  }
  return found;
}

/** Findings of one form of a pair: where it stands and what it should become. */
interface FormSite {
  start: number;
  text: string;
  suggestion: string;
}

/** Two ways of writing one thing; the rarer of the two is flagged where both occur. */
interface ConsistencyRule {
  id: string;
  explanation: string;
  /** Sites of the first form, each with its fix towards the second. */
  first: (text: string) => FormSite[];
  /** Sites of the second form, each with its fix towards the first. */
  second: (text: string) => FormSite[];
}

/** Most findings a consistency rule reports. */
export const CONSISTENCY_LIMIT = 40;

/** The sites of one form: every match of `pattern`, with `fix` giving its suggestion. */
const sitesOf = (pattern: RegExp, fix: (match: RegExpExecArray, text: string) => string) => (text: string) =>
  [...matches(pattern, text)].map((match) => ({
    start: match.index,
    text: match[0],
    suggestion: fix(match, text),
  }));

/** Em dashes between two characters other than spaces, each flagged with both neighbours. */
function closedDashes(text: string): FormSite[] {
  return [...matches(/(?<=\S)\u2014(?=\S)/g, text)].map((match) => {
    const [before, after] = [text[match.index - 1] ?? "", text[match.index + 1] ?? ""];
    return {
      start: match.index - 1,
      text: before + "\u2014" + after,
      suggestion: `${before} \u2014 ${after}`,
    };
  });
}

const CONSISTENCY_RULES: readonly ConsistencyRule[] = [
  {
    id: "quotes-mixed",
    explanation: "This manuscript mixes straight and curly quotes",
    first: sitesOf(/[\u201c\u201d]/g, () => '"'),
    second: sitesOf(/"/g, (match, text) => (isOpeningPosition(text, match.index) ? "\u201c" : "\u201d")),
  },
  {
    id: "ellipsis-mixed",
    explanation: 'This manuscript mixes "..." and "\u2026"',
    first: sitesOf(/\u2026/g, () => "..."),
    second: sitesOf(/(?<!\.)\.\.\.(?!\.)/g, () => "\u2026"),
  },
  {
    id: "dash-spacing",
    explanation: "Em dashes are spaced inconsistently",
    first: closedDashes,
    second: sitesOf(/ \u2014 /g, () => "\u2014"),
  },
];

function consistencyFindings(rule: ConsistencyRule, text: string): CheckError[] {
  const first = rule.first(text);
  const second = rule.second(text);
  if (first.length === 0 || second.length === 0) return [];
  const rarer = first.length < second.length ? first : second;
  const finding = { id: rule.id, explanation: rule.explanation, confidence: "low" as const };
  return rarer
    .slice(0, CONSISTENCY_LIMIT)
    .map((site) => grammarFinding(finding, site.start, site.text, [site.suggestion]));
}

/** The grammar findings of the pattern rules over `text`, sorted by start (equal starts keep their order).
 *  Phrase findings are all kept; every later finding only where it overlaps none kept before it. */
export function grammarFindings(
  text: string,
  phraseRules: readonly PhraseRule[] = PHRASE_RULES,
): CheckError[] {
  const kept = new KeptFindings(text.length);
  try {
    for (const finding of phraseFindings(text, phraseRules)) kept.keep(finding);
  } catch (error) {
    console.error("NLP grammar check failed:", error);
  }
  for (const rule of [...COMMON_RULES, ...DIALOGUE_RULES]) {
    for (const finding of scanFindings(rule, text)) kept.keepApart(finding);
  }
  for (const finding of unmatchedQuoteFindings(text)) kept.keepApart(finding);
  for (const rule of CONSISTENCY_RULES) {
    for (const finding of consistencyFindings(rule, text)) kept.keepApart(finding);
  }
  return kept.findings.sort((a, b) => a.start - b.start);
}
