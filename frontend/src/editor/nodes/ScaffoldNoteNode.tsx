// SPDX-License-Identifier: MIT
// A writer's note kept in the text: an isolated block the caret cannot enter, shown as a green strip with
// buttons to mark it done (only a look), dismiss it or edit its text.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import {
  $applyNodeReplacement,
  $getNodeByKey,
  DecoratorNode,
  type LexicalNode,
  type LexicalUpdateJSON,
  type NodeKey,
  type SerializedLexicalNode,
  type Spread,
} from "lexical";
import { useState, type JSX, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";

export type SerializedScaffoldNoteNode = Spread<{ noteText: string }, SerializedLexicalNode>;

/** What a note line starts with in the stored text and in the note's plain text. */
export const NOTE_PREFIX = "📝 ";

export class ScaffoldNoteNode extends DecoratorNode<JSX.Element> {
  __noteText: string;

  static override getType(): string {
    return "scaffold-note";
  }

  static override clone(node: ScaffoldNoteNode): ScaffoldNoteNode {
    return new ScaffoldNoteNode(node.__noteText, node.__key);
  }

  constructor(noteText = "", key?: NodeKey) {
    super(key);
    this.__noteText = noteText;
  }

  static override importJSON(serialized: SerializedScaffoldNoteNode): ScaffoldNoteNode {
    return $createScaffoldNoteNode(serialized.noteText).updateFromJSON(serialized);
  }

  override updateFromJSON(serialized: LexicalUpdateJSON<SerializedScaffoldNoteNode>): this {
    return super.updateFromJSON(serialized).setNoteText(serialized.noteText);
  }

  override exportJSON(): SerializedScaffoldNoteNode {
    return { ...super.exportJSON(), noteText: this.__noteText };
  }

  override createDOM(): HTMLElement {
    const wrapper = document.createElement("div");
    wrapper.className = "scaffold-note-wrapper";
    return wrapper;
  }

  override updateDOM(): false {
    return false;
  }

  getNoteText(): string {
    return this.getLatest().__noteText;
  }

  setNoteText(noteText: string): this {
    const writable = this.getWritable();
    writable.__noteText = noteText;
    return writable;
  }

  override getTextContent(): string {
    return NOTE_PREFIX + this.getNoteText() + "\n";
  }

  override isInline(): false {
    return false;
  }

  override isIsolated(): true {
    return true;
  }

  override decorate(): JSX.Element {
    return <ScaffoldNote nodeKey={this.__key} text={this.__noteText} />;
  }
}

function ScaffoldNote({ nodeKey, text }: { nodeKey: NodeKey; text: string }) {
  const { t } = useTranslation();
  const [editor] = useLexicalComposerContext();
  const [completed, setCompleted] = useState(false);
  const [draft, setDraft] = useState<string | null>(null);

  const dismiss = () => {
    try {
      editor.update(() => $getNodeByKey(nodeKey)?.remove());
    } catch (error) {
      console.error("Error removing scaffold note:", error);
    }
  };
  const saveEdit = () => {
    const trimmed = (draft ?? "").trim();
    setDraft(null);
    if (trimmed === "") return;
    try {
      editor.update(() => {
        const node = $getNodeByKey(nodeKey);
        if ($isScaffoldNoteNode(node)) node.setNoteText(trimmed);
      });
    } catch (error) {
      console.error("Error editing scaffold note:", error);
    }
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    event.stopPropagation();
    if (event.key === "Enter") {
      event.preventDefault();
      saveEdit();
    } else if (event.key === "Escape") {
      event.preventDefault();
      setDraft(null);
    }
  };

  return (
    <div className={completed ? "scaffold-note completed" : "scaffold-note"}>
      <span aria-hidden>{completed ? "✅" : "📝"}</span>
      {draft === null ? (
        <span className="scaffold-note-text">{text}</span>
      ) : (
        <input
          className="scaffold-note-input"
          value={draft}
          autoFocus
          onChange={(event) => setDraft(event.target.value)}
          onKeyDown={onKeyDown}
        />
      )}
      {draft === null ? (
        <span className="scaffold-note-actions">
          <button
            type="button"
            title={completed ? t("editor.markIncomplete") : t("editor.markComplete")}
            onClick={() => setCompleted((done) => !done)}
          >
            ✓
          </button>
          <button type="button" title={t("editor.dismissNote")} onClick={dismiss}>
            ✕
          </button>
          <button type="button" title={t("editor.editNote")} onClick={() => setDraft(text)}>
            ✎
          </button>
        </span>
      ) : (
        <span className="scaffold-note-actions">
          <button type="button" title={t("editor.saveEdit")} onClick={saveEdit}>
            ✓
          </button>
          <button type="button" title={t("editor.cancelEdit")} onClick={() => setDraft(null)}>
            ✕
          </button>
        </span>
      )}
    </div>
  );
}

export function $createScaffoldNoteNode(noteText: string): ScaffoldNoteNode {
  return $applyNodeReplacement(new ScaffoldNoteNode(noteText));
}

export function $isScaffoldNoteNode(node: LexicalNode | null | undefined): node is ScaffoldNoteNode {
  return node instanceof ScaffoldNoteNode;
}
