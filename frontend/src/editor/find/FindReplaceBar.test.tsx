// SPDX-License-Identifier: MIT
import { LexicalComposer } from "@lexical/react/LexicalComposer";
import { ContentEditable } from "@lexical/react/LexicalContentEditable";
import { LexicalErrorBoundary } from "@lexical/react/LexicalErrorBoundary";
import { RichTextPlugin } from "@lexical/react/LexicalRichTextPlugin";
import { act, fireEvent, render, screen } from "@testing-library/react";
import { $getRoot, $getSelection, $isRangeSelection, $isTextNode, type LexicalEditor } from "lexical";
import { describe, expect, it, vi } from "vitest";

import "@/i18n";

import { $p } from "../../../tests/helpers/documents";
import { EDITOR_NODES } from "../editorNodes";
import { $flatText, flatOffsetOf } from "../flatText/flatText";
import { FindReplaceBar } from "./FindReplaceBar";

/** The editor behind the writing area. */
function live(): LexicalEditor {
  const root = document.querySelector(".editor-input") as
    (HTMLElement & { __lexicalEditor?: LexicalEditor }) | null;
  if (!root?.__lexicalEditor) throw new Error("no editor");
  return root.__lexicalEditor;
}

/** The bar over "one tide, two tides, three tide" (three matches of "tide"). */
function renderBar(initialIndex?: number) {
  render(
    <LexicalComposer
      initialConfig={{
        namespace: "test",
        nodes: EDITOR_NODES,
        onError: (error) => {
          throw error;
        },
        editorState: () => $getRoot().append($p("one tide, two tides"), $p("three tide")),
      }}
    >
      <RichTextPlugin
        contentEditable={<ContentEditable className="editor-input" />}
        ErrorBoundary={LexicalErrorBoundary}
      />
      <FindReplaceBar
        mode="find"
        onClose={vi.fn()}
        initialQuery="tide"
        initialIndex={initialIndex}
        onProjectSearch={vi.fn()}
      />
    </LexicalComposer>,
  );
}

/** The flat-text start of the editor's selection. */
function selectedStart(): number | null {
  return live()
    .getEditorState()
    .read(() => {
      const selection = $getSelection();
      if (!$isRangeSelection(selection)) return null;
      const [first] = selection.getStartEndPoints() ?? [];
      const node = first?.getNode();
      return first && $isTextNode(node) ? flatOffsetOf($flatText(), node, first.offset) : null;
    });
}

const STARTS = ["one ".length, "one tide, two ".length, "one tide, two tides\n\nthree ".length];

describe("the find bar", () => {
  it("counts before any move, moves on and wraps back from the first", () => {
    renderBar();
    expect(screen.getByTestId("find-counter").textContent).toBe("1 of 3");
    fireEvent.click(screen.getByTitle("Next match"));
    expect(screen.getByTestId("find-counter").textContent).toBe("2 of 3");
    expect(selectedStart()).toBe(STARTS[1]);
    fireEvent.click(screen.getByTitle("Previous match"));
    fireEvent.keyDown(screen.getByPlaceholderText("Find in chapter…"), { key: "Enter", shiftKey: true });
    expect(screen.getByTestId("find-counter").textContent).toBe("3 of 3");
    expect(selectedStart()).toBe(STARTS[2]);
  });

  it("lands a jump beyond the matches on the last one and follows the text", () => {
    renderBar(7);
    expect(screen.getByTestId("find-counter").textContent).toBe("3 of 3");
    expect(selectedStart()).toBe(STARTS[2]);
    act(() => {
      live().update(() => $getRoot().getLastChildOrThrow().remove(), { discrete: true });
    });
    expect(screen.getByTestId("find-counter").textContent).toBe("2 of 2");
    fireEvent.change(screen.getByPlaceholderText("Find in chapter…"), { target: { value: "tidal" } });
    expect(screen.getByTestId("find-counter").textContent).toBe("No matches");
  });
});
