// SPDX-License-Identifier: MIT
// The checking marks, drawn over the text as the page's highlights ("spelling", "grammar", "style"), never
// part of the document: placed from a check's findings, moved with the text between checks, and found again
// under the pointer. Only the marks near the view are in the highlights: the page redraws every range of
// its highlights whenever the text changes, so a long chapter's far marks would slow each keystroke.

import type { LexicalEditor } from "lexical";

import type { CheckError } from "@/records/findings";

import type { FlatSegment, FlatText } from "../flatText/flatText";
import { followedStretches } from "./markMapping";
import { NearView } from "./nearView";
import { findingText } from "./shownFindings";

/** The highlight a mark is drawn in: spelling, grammar, or grammar of low confidence (style). */
export type MarkKind = "spelling" | "grammar" | "style";

const MARK_KINDS: readonly MarkKind[] = ["spelling", "grammar", "style"];

export function markKind(finding: CheckError): MarkKind {
  if (finding.type === "spelling") return "spelling";
  return finding.confidence === "low" ? "style" : "grammar";
}

/** A finding where it stands in the document's flat text now. */
export interface PlacedMark {
  id: number;
  finding: CheckError;
  start: number;
  end: number;
}

/** The innermost text of a run's element. */
function textOf(element: Node | null): Text | null {
  let node = element;
  while (node && node.nodeType !== Node.TEXT_NODE) node = node.firstChild;
  return node as Text | null;
}

/** The index of the segment whose stretch holds `offset` (its end excluded), or -1. */
function segmentAt(segments: readonly FlatSegment[], offset: number): number {
  let low = 0;
  let high = segments.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    const segment = segments[middle] as FlatSegment;
    if (offset < segment.start) high = middle - 1;
    else if (offset >= segment.end) low = middle + 1;
    else return middle;
  }
  return -1;
}

/** A mark's range over its text, and the text run that holds it: its key and its element. */
interface Drawn {
  range: Range;
  key: string;
  run: Element;
}

/** Where a mark is drawn: a text of the page, the stretch of it and the key and element of its run. */
interface TextPlace {
  text: Text;
  start: number;
  end: number;
  key: string;
  run: Element;
}

function sameRange(range: Range, place: TextPlace): boolean {
  return (
    range.startContainer === place.text &&
    range.endContainer === place.text &&
    range.startOffset === place.start &&
    range.endOffset === place.end
  );
}

function holds(range: Range, x: number, y: number): boolean {
  return [...range.getClientRects()].some(
    (rect) => x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom,
  );
}

function highlightRegistry(): HighlightRegistry | null {
  return typeof CSS !== "undefined" && CSS.highlights ? CSS.highlights : null;
}

export class CheckMarkLayer {
  readonly #editor: LexicalEditor;
  readonly #registry = highlightRegistry();
  readonly #highlights = new Map<MarkKind, Highlight>();
  /** Made with the first drawing, once the editor is in the page. */
  #nearView: NearView | null = null;
  #marks: PlacedMark[] = [];
  #drawn = new Map<number, Drawn>();
  /** The flat text the marks stand in. */
  #text = "";
  #counter = 0;

  constructor(editor: LexicalEditor) {
    this.#editor = editor;
    if (!this.#registry) return;
    for (const kind of MARK_KINDS) {
      const highlight = new Highlight();
      this.#highlights.set(kind, highlight);
      this.#registry.set(kind, highlight);
    }
  }

  get marks(): readonly PlacedMark[] {
    return this.#marks;
  }

  /**
   * Marks `findings` of the document's flat text `flat`, replacing every mark: those with a text that still
   * stands at their offsets, except the one under a collapsed `caret` (the word being typed).
   */
  place(findings: readonly CheckError[], flat: FlatText, caret: number | null): void {
    this.#marks = findings
      .filter((finding) => finding.end > finding.start && findingText(finding) !== "")
      .filter((finding) => caret === null || caret < finding.start || caret >= finding.end)
      .filter((finding) => flat.text.slice(finding.start, finding.end) === findingText(finding))
      .map((finding) => ({ id: this.#nextId(), finding, start: finding.start, end: finding.end }));
    this.#text = flat.text;
    this.#drawn.clear();
    for (const highlight of this.#highlights.values()) highlight.clear();
    this.#paint(flat, null);
  }

  /**
   * Moves the marks to where the text `flat` has them after an edit, and draws them there; only the marks in
   * the text runs `dirtyRuns` (the keys the edit touched) are placed again, the others keep their ranges.
   */
  follow(flat: FlatText, dirtyRuns: ReadonlySet<string>): void {
    if (this.#marks.length === 0) {
      this.#text = flat.text;
      return;
    }
    if (flat.text !== this.#text) this.#marks = followedStretches(this.#marks, this.#text, flat.text);
    this.#text = flat.text;
    this.#paint(flat, dirtyRuns);
  }

  /** Takes the mark `id` away. */
  remove(id: number): void {
    this.#marks = this.#marks.filter((mark) => mark.id !== id);
    const drawn = this.#drawn.get(id);
    this.#drawn.delete(id);
    if (drawn) for (const highlight of this.#highlights.values()) highlight.delete(drawn.range);
  }

  /** Takes every mark away. */
  clear(): void {
    this.#marks = [];
    this.#drawn.clear();
    for (const highlight of this.#highlights.values()) highlight.clear();
  }

  byId(id: number): PlacedMark | null {
    return this.#marks.find((mark) => mark.id === id) ?? null;
  }

  /** The mark drawn at the window point (`x`, `y`), if any; `offset` is the flat offset under it, if known. */
  markAtPoint(x: number, y: number, offset: number | null): PlacedMark | null {
    const near =
      offset === null
        ? this.#marks
        : this.#marks.filter((mark) => mark.start <= offset && offset <= mark.end);
    return (
      near.find((mark) => {
        const drawn = this.#drawn.get(mark.id);
        return drawn !== undefined && holds(drawn.range, x, y);
      }) ?? null
    );
  }

  /** Takes the highlights away from the page. */
  dispose(): void {
    this.clear();
    this.#nearView?.dispose();
    for (const [kind, highlight] of this.#highlights) {
      if (this.#registry?.get(kind) === highlight) this.#registry.delete(kind);
    }
  }

  #nextId(): number {
    this.#counter += 1;
    return this.#counter;
  }

  /**
   * Draws each mark as a range over its text, cut at the end of the run it starts in. A range the edit left
   * in place is kept: the page then redraws only the marks whose text the edit touched. With `dirtyRuns`,
   * a mark drawn in a run outside them keeps its range unchecked, as the edit left that text alone.
   */
  #paint(flat: FlatText, dirtyRuns: ReadonlySet<string> | null): void {
    if (!this.#registry) return;
    const drawn = new Map<number, Drawn>();
    let changed = dirtyRuns === null;
    for (const mark of this.#marks) {
      const old = this.#drawn.get(mark.id);
      if (old && dirtyRuns && !dirtyRuns.has(old.key) && old.range.startContainer.isConnected) {
        drawn.set(mark.id, old);
        continue;
      }
      const place = this.#placeOf(flat, mark);
      if (old && place && sameRange(old.range, place)) {
        drawn.set(mark.id, old);
        continue;
      }
      changed = true;
      if (old) this.#highlights.get(markKind(mark.finding))?.delete(old.range);
      if (!place) continue;
      const range = document.createRange();
      range.setStart(place.text, place.start);
      range.setEnd(place.text, place.end);
      drawn.set(mark.id, { range, key: place.key, run: place.run });
    }
    for (const [id, old] of this.#drawn) {
      if (drawn.has(id)) continue;
      changed = true;
      for (const highlight of this.#highlights.values()) highlight.delete(old.range);
    }
    this.#drawn = drawn;
    if (!changed) return;
    this.#nearView ??= new NearView(this.#editor.getRootElement(), () => this.#showNear());
    this.#nearView.watch(new Set([...drawn.values()].map((entry) => entry.run)));
    this.#showNear();
  }

  /** Puts the ranges of the marks near the view into their highlights and takes the others out. */
  #showNear(): void {
    for (const mark of this.#marks) {
      const drawn = this.#drawn.get(mark.id);
      const highlight = this.#highlights.get(markKind(mark.finding));
      if (!drawn || !highlight) continue;
      const near = this.#nearView?.has(drawn.run) ?? true;
      if (near && !highlight.has(drawn.range)) highlight.add(drawn.range);
      else if (!near && highlight.has(drawn.range)) highlight.delete(drawn.range);
    }
  }

  /** The text of the page and the offsets in it where `mark` is drawn. */
  #placeOf(flat: FlatText, mark: PlacedMark): TextPlace | null {
    const segment = flat.segments[segmentAt(flat.segments, mark.start)];
    const run = segment ? this.#editor.getElementByKey(segment.node.getKey()) : null;
    const text = textOf(run);
    if (!segment || !run || !text) return null;
    const end = Math.min(mark.end, segment.end) - segment.start;
    const key = segment.node.getKey();
    return end <= text.length ? { text, start: mark.start - segment.start, end, key, run } : null;
  }
}
