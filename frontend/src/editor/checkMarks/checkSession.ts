// SPDX-License-Identifier: MIT
// One open document's checking: keeps its spelling worker busy with the document's flat text (at once when
// the checking inputs change, after a pause in typing otherwise), merges the offline grammar lints, filters
// the findings, publishes them and marks them. Only the latest check's answer is ever applied. Checking
// never changes the document: the marks are drawn over it.

import { $getSelection, $isRangeSelection, $isTextNode, type LexicalEditor } from "lexical";

import { localLints, localLintsApply, mergeFindings, type LocalLintSwitches } from "@/checking/localLints";
import type { CheckError, CheckOptions, SpellcheckAnswer, SpellcheckRequest } from "@/records/findings";

import { $flatText, flatOffsetOf, type FlatText } from "../flatText/flatText";
import { CheckMarkLayer, type PlacedMark } from "./markLayer";
import { shownFindings } from "./shownFindings";

export const CHECK_DEBOUNCE_MS = 500;

/** The part of a spelling worker the session uses. */
export interface CheckWorker {
  postMessage(message: SpellcheckRequest): void;
  onmessage: ((event: MessageEvent<SpellcheckAnswer>) => void) | null;
  terminate(): void;
}

/** The checking inputs: switches, locale and the options sent with each check. */
export interface CheckSettings extends LocalLintSwitches {
  spellCheckEnabled: boolean;
  spellCheckItalics: boolean;
  options: CheckOptions;
}

export interface CheckSessionDeps {
  worker: CheckWorker;
  /** Receives the shown findings of every completed check, and an empty list when checking stops. */
  publish: (errors: CheckError[]) => void;
  /** The offline grammar lints of a text. */
  lints?: typeof localLints;
}

interface CheckRequest {
  id: number;
  text: string;
  /** The offline lints asked for beside the worker's check. */
  lints: Promise<CheckError[]> | null;
}

/** The collapsed caret's flat offset when it sits in a text run. Call inside a read. */
function $caretOffset(flat: FlatText): number | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection) || !selection.isCollapsed()) return null;
  const node = selection.anchor.getNode();
  return $isTextNode(node) ? flatOffsetOf(flat, node, selection.anchor.offset) : null;
}

export class CheckSession {
  readonly #editor: LexicalEditor;
  readonly #layer: CheckMarkLayer;
  readonly #deps: Required<CheckSessionDeps>;
  #settings: CheckSettings;
  #counter = 0;
  #latest: CheckRequest | null = null;
  readonly #suggestions = new Map<number, (suggestions: string[]) => void>();
  #timer: ReturnType<typeof setTimeout> | null = null;
  #lastScheduled = "";
  #disposed = false;
  readonly #stopListening: () => void;
  /** Ignore keys of single findings. */
  readonly ignoredKeys = new Set<string>();
  /** Words ignored for the session, in lower case. */
  readonly ignoredWords = new Set<string>();
  readonly #ignoreCounts = new Map<string, number>();

  constructor(editor: LexicalEditor, settings: CheckSettings, deps: CheckSessionDeps) {
    this.#editor = editor;
    this.#settings = settings;
    this.#deps = { lints: localLints, ...deps };
    this.#layer = new CheckMarkLayer(editor);
    this.#deps.worker.onmessage = (event) => this.#receive(event.data);
    this.#stopListening = editor.registerUpdateListener(({ dirtyElements, dirtyLeaves, editorState }) => {
      if (dirtyElements.size === 0 && dirtyLeaves.size === 0) return;
      if (!this.#checking() && this.#layer.marks.length === 0) return;
      const text = editorState.read(() => {
        const flat = $flatText();
        this.#layer.follow(flat, dirtyLeaves);
        return flat.text;
      });
      if (this.#checking() && text !== this.#lastScheduled) this.#schedule(text);
    });
    this.#restart();
  }

  /** Takes new checking inputs and checks again at once; the same inputs change nothing. */
  configure(settings: CheckSettings): void {
    if (settings === this.#settings) return;
    this.#settings = settings;
    this.#restart();
  }

  /** The worker's suggestions for `word`; an empty list when the worker fails or the session ends first. */
  suggest(word: string): Promise<string[]> {
    if (this.#disposed) return Promise.resolve([]);
    const id = this.#nextId();
    return new Promise((resolve) => {
      this.#suggestions.set(id, resolve);
      this.#deps.worker.postMessage({ kind: "suggest", id, word, locale: this.#settings.locale });
    });
  }

  /** The marks shown now. */
  get marks(): readonly PlacedMark[] {
    return this.#layer.marks;
  }

  /** The mark drawn at the window point (`x`, `y`); `offset` is the flat offset under it, if known. */
  markAtPoint(x: number, y: number, offset: number | null): PlacedMark | null {
    return this.#layer.markAtPoint(x, y, offset);
  }

  /** The mark `id` where it stands now, if it is still shown. */
  mark(id: number): PlacedMark | null {
    return this.#layer.byId(id);
  }

  /** Leaves one finding unmarked for the session and takes its mark `markId` away. */
  ignore(ignoreKey: string, markId: number, ruleId?: string): void {
    this.ignoredKeys.add(ignoreKey);
    if (ruleId !== undefined) this.#ignoreCounts.set(ruleId, this.ignoreCount(ruleId) + 1);
    this.unmark(markId);
  }

  /** How often a finding of `ruleId` was ignored in this session. */
  ignoreCount(ruleId: string): number {
    return this.#ignoreCounts.get(ruleId) ?? 0;
  }

  /** Leaves every spelling finding of `word` unmarked for the session; checks again at once. */
  ignoreAll(word: string): void {
    this.ignoredWords.add(word.toLowerCase());
    this.#restart();
  }

  /** Takes the mark `markId` away without a new check. */
  unmark(markId: number): void {
    this.#layer.remove(markId);
  }

  /** Stops the worker; waiting suggestion requests receive empty lists and the findings are withdrawn. */
  dispose(): void {
    if (this.#disposed) return;
    this.#disposed = true;
    this.#cancelTimer();
    this.#stopListening();
    this.#layer.dispose();
    this.#deps.worker.terminate();
    for (const resolve of this.#suggestions.values()) resolve([]);
    this.#suggestions.clear();
    this.#deps.publish([]);
  }

  #checking(): boolean {
    return this.#settings.spellCheckEnabled || this.#settings.grammarCheckEnabled;
  }

  #nextId(): number {
    this.#counter += 1;
    return this.#counter;
  }

  #restart(): void {
    this.#cancelTimer();
    if (!this.#checking()) {
      // A check still on its way must not bring marks back.
      this.#latest = { id: this.#nextId(), text: "", lints: null };
      this.#clear();
      return;
    }
    this.#lastScheduled = this.#editor.getEditorState().read(() => $flatText().text);
    this.#request(this.#lastScheduled);
  }

  #schedule(text: string): void {
    this.#lastScheduled = text;
    this.#cancelTimer();
    this.#timer = setTimeout(() => {
      this.#timer = null;
      this.#request(text);
    }, CHECK_DEBOUNCE_MS);
  }

  #cancelTimer(): void {
    if (this.#timer !== null) clearTimeout(this.#timer);
    this.#timer = null;
  }

  #request(text: string): void {
    const id = this.#nextId();
    const { options, locale } = this.#settings;
    if (text.trim() === "") {
      this.#latest = { id, text, lints: null };
      this.#clear();
      return;
    }
    const lints = localLintsApply(this.#settings) ? this.#deps.lints(text, this.#settings, options) : null;
    this.#latest = { id, text, lints };
    this.#deps.worker.postMessage({ kind: "check", id, text, locale, options });
  }

  /** Withdraws the findings and removes every mark. */
  #clear(): void {
    this.#deps.publish([]);
    this.#layer.clear();
  }

  #receive(answer: SpellcheckAnswer): void {
    if (this.#disposed) return;
    if ("suggestions" in answer) {
      this.#answerSuggest(answer.id, answer.suggestions);
    } else if ("error" in answer) {
      this.#answerSuggest(answer.id, []);
      console.error("Spell check worker failed:", answer.error);
    } else if (answer.id === this.#latest?.id) {
      void this.#complete(this.#latest, answer.errors);
    }
  }

  #answerSuggest(id: number, suggestions: string[]): void {
    const resolve = this.#suggestions.get(id);
    this.#suggestions.delete(id);
    resolve?.(suggestions);
  }

  async #complete(request: CheckRequest, errors: CheckError[]): Promise<void> {
    let findings = errors;
    if (request.lints !== null) {
      const extra = await request.lints;
      if (this.#disposed || this.#latest !== request) return;
      if (extra.length > 0) findings = mergeFindings(findings, extra);
    }
    this.#editor.getEditorState().read(() => {
      const flat = $flatText();
      const shown = shownFindings(findings, request.text, flat.segments, {
        ...this.#settings,
        ignoredWords: this.ignoredWords,
        ignoredKeys: this.ignoredKeys,
      });
      this.#deps.publish(shown);
      // Findings of a text that changed meanwhile are stale; the change has asked for a new check.
      if (flat.text === request.text) this.#layer.place(shown, flat, $caretOffset(flat));
    });
  }
}
