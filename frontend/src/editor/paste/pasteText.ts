// SPDX-License-Identifier: MIT
// What a paste inserts: the text runs of clipboard HTML with only bold, italic and underline kept, or the
// clipboard's plain text with its line ends made LF; typographic quotes and the ellipsis straightened.

/** A run of pasted text and the formats it keeps. */
export interface PasteRun {
  text: string;
  bold: boolean;
  italic: boolean;
  underline: boolean;
}

type RunFormat = Omit<PasteRun, "text">;

const PLAIN: RunFormat = { bold: false, italic: false, underline: false };

const STRAIGHTENED: [RegExp, string][] = [
  [/[‘’]/g, "'"],
  [/[“”]/g, '"'],
  [/…/g, "..."],
];

/** Curly single and double quotes become straight ones, the ellipsis three full stops. */
export function straighten(text: string): string {
  return STRAIGHTENED.reduce((result, [pattern, plain]) => result.replace(pattern, plain), text);
}

/** Plain clipboard text as it is inserted: CR LF and lone CR made LF, then straightened. */
export function plainPasteText(text: string): string {
  return straighten(text.replace(/\r\n?/g, "\n"));
}

function formatOf(element: Element, inherited: RunFormat): RunFormat {
  const tag = element.tagName.toLowerCase();
  return {
    bold: inherited.bold || tag === "b" || tag === "strong",
    italic: inherited.italic || tag === "i" || tag === "em",
    underline: inherited.underline || tag === "u",
  };
}

function sameFormat(a: RunFormat, b: RunFormat): boolean {
  return a.bold === b.bold && a.italic === b.italic && a.underline === b.underline;
}

/** Collects runs, joining neighbours of the same format. */
class RunCollector {
  readonly runs: PasteRun[] = [];

  push(text: string, format: RunFormat): void {
    if (text === "") return;
    const last = this.runs.at(-1);
    if (last && sameFormat(last, format)) last.text += text;
    else this.runs.push({ text, ...format });
  }

  /** True at the start, after a newline and after a space. */
  afterSpace(): boolean {
    const last = this.runs.at(-1);
    return !last || /[ \n]$/.test(last.text);
  }
}

const DROPPED = new Set(["script", "style"]);
// Headings, list items and table rows end their line too: their text would otherwise run into the next.
const LINE_AFTER = new Set(["p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "tr"]);

/**
 * Source whitespace is not text: runs of it read as one space, also across elements, and none at the start
 * of a line (the indentation between blocks of the page's source).
 */
function visibleText(node: Text, collector: RunCollector): string {
  const collapsed = (node.textContent ?? "").replace(/[ \t\n\r\f]+/g, " ");
  return collector.afterSpace() ? collapsed.replace(/^ /, "") : collapsed;
}

function collect(node: Node, format: RunFormat, collector: RunCollector): void {
  if (node.nodeType === Node.TEXT_NODE) {
    collector.push(straighten(visibleText(node as Text, collector)), format);
    return;
  }
  if (node.nodeType !== Node.ELEMENT_NODE) return;
  const element = node as Element;
  const tag = element.tagName.toLowerCase();
  if (DROPPED.has(tag)) return;
  if (tag === "br") {
    collector.push("\n", format);
    return;
  }
  const inner = formatOf(element, format);
  element.childNodes.forEach((child) => collect(child, inner, collector));
  if (LINE_AFTER.has(tag)) collector.push("\n", format);
}

/** The runs of clipboard HTML; empty when it shows no text. */
export function htmlPasteRuns(html: string): PasteRun[] {
  const body = new DOMParser().parseFromString(html, "text/html").body;
  const collector = new RunCollector();
  body.childNodes.forEach((child) => collect(child, PLAIN, collector));
  return collector.runs.some((run) => run.text.trim() !== "") ? collector.runs : [];
}

/** Plain text as one unformatted run. */
export function plainPasteRuns(text: string): PasteRun[] {
  const straightened = plainPasteText(text);
  return straightened === "" ? [] : [{ text: straightened, ...PLAIN }];
}
