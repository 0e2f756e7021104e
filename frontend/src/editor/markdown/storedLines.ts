// SPDX-License-Identifier: MIT
// The string steps around the block conversion: between the stored text (blank lines between blocks,
// hard breaks as two trailing spaces) and the intermediate text (one line per top-level block, U+2028 for
// an in-paragraph break), plus the character-reference clean-up and the paragraph escape.

/** The editor's in-paragraph line break inside the intermediate text. */
export const LINE_SEPARATOR = "\u2028";
const NO_BREAK_SPACE = "\u00a0";
const HARD_BREAK = "  \n";

const WHITESPACE_REFERENCES = /(?:&#(?:9|32|160);)+/g;
const MARKER_CHARACTERS = new Set(["*", "_", "~", "`", "+", "="]);
// Stored text may carry control characters from other programs; reading drops them (tab and LF stay).
// eslint-disable-next-line no-control-regex
const CONTROL_CHARACTERS = /[\u0000-\u0008\u000b-\u001f\u007f-\u009f]/g;
const BLANK = /^\s*$/;

/**
 * Turns runs of the references for tab, space and no-break space back into their characters, except
 * where a format marker touches the run: there the reference keeps the marker's flanking intact.
 */
export function cleanWhitespaceReferences(text: string): string {
  return text.replace(WHITESPACE_REFERENCES, (run: string, offset: number) => {
    const before = text[offset - 1];
    const after = text[offset + run.length];
    if ((before && MARKER_CHARACTERS.has(before)) || (after && MARKER_CHARACTERS.has(after))) {
      return run;
    }
    return run.replace(/&#(\d+);/g, (_, code: string) => String.fromCodePoint(Number(code)));
  });
}

/**
 * Lays the intermediate text out as stored text: every non-empty line ends with a blank line, an empty
 * line adds one LF, and U+2028 becomes two spaces and LF (an empty piece a lone no-break space).
 */
export function layOutStoredLines(intermediate: string): string {
  let output = "";
  for (const line of intermediate.split("\n")) {
    if (line === "") {
      output += "\n";
      continue;
    }
    let pieces = line.split(LINE_SEPARATOR);
    if (pieces.length > 1) {
      pieces = pieces.map((piece) => (piece === "" ? NO_BREAK_SPACE : piece));
    }
    output += pieces.join(HARD_BREAK) + "\n\n";
  }
  return output;
}

/** CR LF and CR as LF, no trailing LFs, no control characters but tab. */
function prepareLines(stored: string): string[] {
  const text = stored.replace(/\r\n?/g, "\n").replace(/\n+$/, "");
  return text.split("\n").map((line) => line.replace(CONTROL_CHARACTERS, ""));
}

/**
 * Collects the stored lines into the intermediate text: a line ending in two spaces continues its
 * paragraph after U+2028, blank lines end paragraphs, and every blank line beyond the first between two
 * paragraphs stands for one empty paragraph.
 */
export function collectStoredLines(stored: string): string {
  const paragraphs: string[] = [];
  let current: string | null = null;
  let continues = false;
  let blankLines = 0;
  for (const line of prepareLines(stored)) {
    const emptyPiece = line === NO_BREAK_SPACE || line === NO_BREAK_SPACE + "  ";
    if (!emptyPiece && BLANK.test(line)) {
      if (current !== null) paragraphs.push(current);
      current = null;
      blankLines += 1;
      continues = false;
      continue;
    }
    const breaksAfter = line.endsWith("  ");
    const text = emptyPiece ? "" : breaksAfter ? line.slice(0, -2) : line;
    if (current !== null && continues) {
      current += LINE_SEPARATOR + text;
    } else {
      if (current !== null) paragraphs.push(current);
      for (let extra = 1; extra < blankLines; extra += 1) paragraphs.push("");
      current = text;
    }
    blankLines = 0;
    continues = breaksAfter;
  }
  if (current !== null) paragraphs.push(current);
  return paragraphs.join("\n");
}

const PARAGRAPH_ESCAPES: [RegExp, string][] = [
  [/^(\d+)\.(?=\s)/, "$1\\."],
  [/^([-*+])(?=\s)/, "\\$1"],
  [/^>(?=\s)/, "\\>"],
  [/^(#{1,6})(?=\s)/, "\\$1"],
  // A paragraph of one "#" as a reference: the native reader takes a lone "#" line for a scene break.
  [/^(\s*)#(?=\s*$)/, "$1&#35;"],
];

/** A paragraph escape as stored, and the character reference that reads as the escaped sign. */
const PARAGRAPH_UNESCAPES: [RegExp, string][] = [
  [/^(\d+)\\\.(?=\s)/, "$1&#46;"],
  [/^\\-(?=\s)/, "&#45;"],
  [/^\\\*(?=\s)/, "&#42;"],
  [/^\\\+(?=\s)/, "&#43;"],
  [/^\\>(?=\s)/, "&#62;"],
  [/^\\#(?=#{0,5}\s)/, "&#35;"],
];
const ALIGNMENT_PREFIX = /^\[\[align:(?:center|right|justify)\]\]/;
const CODE_START = /^[ \t]*```[\w-]*/;
const CODE_END = /[ \t]*```$/;

const NOTE_PREFIX = "📝 ";

/** Protects a plain paragraph's text from reading as a list, quote, heading or scene-break marker. */
export function escapeParagraphStart(text: string): string {
  if (text.startsWith(NOTE_PREFIX)) return text;
  return replaceFirstMatch(text, PARAGRAPH_ESCAPES);
}

/**
 * Undoes `escapeParagraphStart` in the intermediate text before it is read: a stored escape at the start
 * of a paragraph line (behind an alignment prefix too, not inside a code block) becomes the reference of
 * its sign, which no block row matches and which reads as the sign. Working on the stored form keeps a
 * backslash that the writer typed there (stored doubled).
 */
export function unescapeParagraphStarts(intermediate: string): string {
  let inCode = false;
  return intermediate
    .split("\n")
    .map((line) => {
      if (inCode || CODE_START.test(line)) {
        inCode = inCode ? !CODE_END.test(line) : !CODE_END.test(line.replace(CODE_START, ""));
        return line;
      }
      const prefix = ALIGNMENT_PREFIX.exec(line)?.[0] ?? "";
      return prefix + replaceFirstMatch(line.slice(prefix.length), PARAGRAPH_UNESCAPES);
    })
    .join("\n");
}

function replaceFirstMatch(text: string, rules: [RegExp, string][]): string {
  for (const [pattern, replacement] of rules) {
    if (pattern.test(text)) return text.replace(pattern, replacement);
  }
  return text;
}
