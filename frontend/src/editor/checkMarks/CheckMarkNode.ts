// SPDX-License-Identifier: MIT
// A checking mark: a text run carrying one spelling or grammar finding, drawn with a wavy underline. Marks
// are display only; the checker removes and re-applies them with every check and they never reach the
// stored text.

import {
  $applyNodeReplacement,
  $createTextNode,
  $getSelection,
  $isRangeSelection,
  TextNode,
  type EditorConfig,
  type LexicalEditor,
  type LexicalNode,
  type LexicalUpdateJSON,
  type NodeKey,
  type SerializedTextNode,
  type Spread,
} from "lexical";

import type { CheckError, Confidence } from "@/records/findings";

export type CheckMarkType = CheckError["type"];

/** What a mark knows of its finding. */
export interface CheckMarkFinding {
  errorType: CheckMarkType;
  suggestions: string[];
  explanation?: string;
  ruleId?: string;
  confidence?: Confidence;
}

export type SerializedCheckMarkNode = Spread<
  {
    errorType: CheckMarkType;
    suggestions: string[];
    explanation?: string;
    ruleId?: string;
    confidence?: Confidence;
  },
  SerializedTextNode
>;

const NO_FINDING: CheckMarkFinding = { errorType: "spelling", suggestions: [] };

export class CheckMarkNode extends TextNode {
  __finding: CheckMarkFinding;
  /** The characters the mark was made on; once they change the mark turns back into plain text. */
  __markedText: string;

  static override getType(): string {
    return "spellcheck";
  }

  static override clone(node: CheckMarkNode): CheckMarkNode {
    const clone = new CheckMarkNode(node.__text, node.__finding, node.__key);
    clone.__markedText = node.__markedText;
    return clone;
  }

  constructor(text = "", finding: CheckMarkFinding = NO_FINDING, key?: NodeKey) {
    super(text, key);
    this.__finding = finding;
    this.__markedText = text;
  }

  /** A copied or re-imported mark is a spelling mark without suggestions. */
  static override importJSON(serialized: SerializedCheckMarkNode): CheckMarkNode {
    return $createCheckMarkNode(serialized.text, NO_FINDING).updateFromJSON(serialized);
  }

  override updateFromJSON(serialized: LexicalUpdateJSON<SerializedCheckMarkNode>): this {
    const updated = super.updateFromJSON(serialized);
    updated.getWritable().__markedText = serialized.text;
    return updated;
  }

  override exportJSON(): SerializedCheckMarkNode {
    const { errorType, suggestions, explanation, ruleId, confidence } = this.getFinding();
    return {
      ...super.exportJSON(),
      type: "spellcheck",
      version: 1,
      errorType,
      suggestions,
      ...(explanation !== undefined && { explanation }),
      ...(ruleId !== undefined && { ruleId }),
      ...(confidence !== undefined && { confidence }),
    };
  }

  override createDOM(config: EditorConfig): HTMLElement {
    const element = super.createDOM(config);
    decorate(element, this.__finding);
    return element;
  }

  override updateDOM(previous: this, dom: HTMLElement, config: EditorConfig): boolean {
    if (previous.__finding !== this.__finding) return true;
    return super.updateDOM(previous, dom, config);
  }

  getFinding(): CheckMarkFinding {
    return this.getLatest().__finding;
  }

  /** Whether the mark still holds the characters it was made on. */
  isIntact(): boolean {
    const latest = this.getLatest();
    return latest.__text === latest.__markedText;
  }

  override isTextEntity(): true {
    return true;
  }

  /** Typing just before a mark goes into the preceding run. */
  override canInsertTextBefore(): false {
    return false;
  }
}

/** The mark's class and data attributes on its element. */
function decorate(element: HTMLElement, finding: CheckMarkFinding): void {
  element.classList.add(finding.errorType === "spelling" ? "spelling-error" : "grammar-error");
  element.dataset.errorType = finding.errorType;
  element.dataset.suggestions = JSON.stringify(finding.suggestions);
  if (finding.explanation !== undefined) element.dataset.explanation = finding.explanation;
  if (finding.ruleId !== undefined) element.dataset.ruleId = finding.ruleId;
  if (finding.confidence !== undefined) element.dataset.confidence = finding.confidence;
}

export function $createCheckMarkNode(text: string, finding: CheckMarkFinding): CheckMarkNode {
  return $applyNodeReplacement(new CheckMarkNode(text, finding));
}

export function $isCheckMarkNode(node: LexicalNode | null | undefined): node is CheckMarkNode {
  return node instanceof CheckMarkNode;
}

/** Replaces `node` by `replacement`, keeping selection points inside it at their offsets. */
export function $replaceKeepingCaret<T extends TextNode>(node: TextNode, replacement: T): T {
  const before = $getSelection();
  const key = node.getKey();
  const offsets = $isRangeSelection(before)
    ? {
        anchor: before.anchor.key === key ? before.anchor.offset : null,
        focus: before.focus.key === key ? before.focus.offset : null,
      }
    : null;
  node.replace(replacement);
  const after = $getSelection();
  if (offsets && $isRangeSelection(after)) {
    const size = replacement.getTextContentSize();
    if (offsets.anchor !== null)
      after.anchor.set(replacement.getKey(), Math.min(offsets.anchor, size), "text");
    if (offsets.focus !== null) after.focus.set(replacement.getKey(), Math.min(offsets.focus, size), "text");
  }
  return replacement;
}

/** A run with `node`'s text (or `text`) and formatting that is no mark. */
export function $plainCopy(node: TextNode, text = node.getTextContent()): TextNode {
  return $createTextNode(text)
    .setFormat(node.getFormat())
    .setStyle(node.getStyle())
    .setDetail(node.getDetail())
    .setMode(node.getMode());
}

/** Cuts a mark of `finding` out of `node`, from `start` to `end` (offsets inside the run). */
export function $markRun(
  node: TextNode,
  start: number,
  end: number,
  finding: CheckMarkFinding,
): CheckMarkNode {
  const pieces = node.splitText(start, end);
  const target = pieces[start === 0 ? 0 : 1] ?? node;
  const mark = $createCheckMarkNode(target.getTextContent(), finding)
    .setFormat(target.getFormat())
    .setStyle(target.getStyle())
    .setDetail(target.getDetail())
    .setMode(target.getMode());
  return $replaceKeepingCaret(target, mark);
}

/** Turns marks whose characters were edited back into plain text; answers the unregistering function. */
export function registerMarkEditing(editor: LexicalEditor): () => void {
  return editor.registerNodeTransform(CheckMarkNode, (mark) => {
    if (!mark.isIntact()) $replaceKeepingCaret(mark, $plainCopy(mark));
  });
}
