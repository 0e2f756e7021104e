// SPDX-License-Identifier: MIT
// The recent console output of the interface, kept for crash reports with manuscript text filtered out.

const RING_SIZE = 200;
const LINE_LIMIT = 400;
const MAX_WORDS_IN_LONG_LINE = 40;
const WRAPPED_METHODS = ["log", "info", "warn", "error"] as const;

const droppedTags = [
  "[editor]",
  "[editorstore]",
  "[loadcontent]",
  "[lineedit]",
  "[copyedit]",
  "[autocomplete]",
  "[scaffold phase]",
  "[grammarcheck]",
];

const droppedWords =
  /\b(?:content|contentPreview|excerpt|preview|selectedText|chapterContent|markdown|fullText|Running spell check on|Modal opened with text|First \d+ chars)\b/i;

const ring: string[] = [];

function writeArgument(argument: unknown): string {
  if (argument instanceof Error) {
    return `${argument.name}: ${argument.message}`;
  }
  if (typeof argument === "string") {
    return argument;
  }
  try {
    const json = JSON.stringify(argument);
    return json === undefined ? String(argument) : json;
  } catch {
    return String(argument);
  }
}

/** True when a line may carry manuscript text and must stay out of reports. */
function looksPrivate(line: string): boolean {
  const lower = line.toLowerCase();
  if (droppedTags.some((tag) => lower.includes(tag))) {
    return true;
  }
  if (droppedWords.test(line)) {
    return true;
  }
  return line.length > LINE_LIMIT && line.trim().split(/\s+/).length > MAX_WORDS_IN_LONG_LINE;
}

/** Builds, filters, cuts and keeps one console line. */
export function recordConsoleLine(method: string, args: readonly unknown[]): void {
  try {
    const line = `[${new Date().toISOString()}] [${method}] ${args.map(writeArgument).join(" ")}`;
    if (looksPrivate(line)) {
      return;
    }
    ring.push(line.length > LINE_LIMIT ? line.slice(0, LINE_LIMIT) + "…" : line);
    if (ring.length > RING_SIZE) {
      ring.shift();
    }
  } catch {
    // A line that cannot be built is left out.
  }
}

declare global {
  interface Window {
    __vorlithLogBufferInstalled?: boolean;
  }
}

/** Wraps the four console methods once per run; each call is recorded and then passed on unchanged. */
export function installConsoleRing(): void {
  if (window.__vorlithLogBufferInstalled) {
    return;
  }
  window.__vorlithLogBufferInstalled = true;
  for (const method of WRAPPED_METHODS) {
    const original = console[method].bind(console);
    console[method] = (...args: unknown[]) => {
      recordConsoleLine(method, args);
      original(...args);
    };
  }
}

/** The kept lines joined by line feeds: the logs of a report. */
export function consoleLogs(): string {
  return ring.join("\n");
}

/** Empties the ring (tests only). */
export function clearConsoleRingForTests(): void {
  ring.length = 0;
}
