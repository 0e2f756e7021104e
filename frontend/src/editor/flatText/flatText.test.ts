// SPDX-License-Identifier: MIT
import { $getRoot, $isTextNode, type LexicalNode } from "lexical";
import { describe, expect, it } from "vitest";

import {
  $br,
  $bullets,
  $comment,
  $h,
  $item,
  $nested,
  $note,
  $p,
  $quote,
  $run,
  $sceneBreak,
  headlessEditor,
  setDocument,
} from "../../../tests/helpers/documents";
import { $flatText, flatCaretAt, flatOffsetOf, flatPointAt } from "./flatText";

function flatOf(build: () => LexicalNode[]) {
  const editor = headlessEditor();
  setDocument(editor, build);
  return editor.getEditorState().read(() => {
    const flat = $flatText();
    return {
      text: flat.text,
      runs: flat.segments.map(({ node, start, end }) => [node.getTextContent(), start, end]),
    };
  });
}

describe("the flat text view", () => {
  const cases: { name: string; document: () => LexicalNode[]; text: string; runs: unknown[] }[] = [
    {
      name: "blocks are joined by a blank line, not followed by one",
      document: () => [$h(1, "Title"), $p("One"), $quote("Two")],
      text: "Title\n\nOne\n\nTwo",
      runs: [
        ["Title", 0, 5],
        ["One", 7, 10],
        ["Two", 12, 15],
      ],
    },
    {
      name: "formatted runs, a comment marker and a line break inside a paragraph",
      document: () => [$p("a ", $run("bold", "bold"), $br(), $comment("c1", "noted"), " end")],
      text: "a bold\nnoted end",
      runs: [
        ["a ", 0, 2],
        ["bold", 2, 6],
        ["noted", 7, 12],
        [" end", 12, 16],
      ],
    },
    {
      name: "offsets count UTF-16 code units",
      document: () => [$p("🌊 é"), $p("x")],
      text: "🌊 é\n\nx",
      runs: [
        ["🌊 é", 0, 4],
        ["x", 6, 7],
      ],
    },
    {
      name: "list items are blocks of their list; nested lists too",
      document: () => [$bullets($item("one"), $nested($bullets($item("inner"))), $item("two"))],
      text: "one\n\ninner\n\ntwo",
      runs: [
        ["one", 0, 3],
        ["inner", 5, 10],
        ["two", 12, 15],
      ],
    },
    {
      name: "scene breaks and notes give their plain text; empty paragraphs nothing",
      document: () => [$p("a"), $sceneBreak(), $p(), $note("call Anna"), $p("b")],
      text: "a\n\n\n\n\n\n📝 call Anna\n\n\nb",
      runs: [
        ["a", 0, 1],
        ["b", 22, 23],
      ],
    },
  ];
  for (const row of cases) {
    it(row.name, () => {
      expect(flatOf(row.document)).toEqual({ text: row.text, runs: row.runs });
    });
  }
});

describe("points and flat offsets", () => {
  const editor = headlessEditor();
  setDocument(editor, () => [$p("ab", $run("cd", "italic")), $p("🌊x")]);
  const at = (find: (offset: number) => { node: LexicalNode; offset: number } | null, offset: number) =>
    editor.getEditorState().read(() => {
      const point = find(offset);
      return point ? [point.node.getTextContent(), point.offset] : null;
    });

  it("maps offsets to the first run holding them; the caret falls back to the last run's end", () => {
    const rows: [number, unknown, unknown][] = [
      [0, ["ab", 0], ["ab", 0]],
      [2, ["ab", 2], ["ab", 2]],
      [3, ["cd", 1], ["cd", 1]],
      [5, null, ["🌊x", 3]],
      [8, ["🌊x", 2], ["🌊x", 2]],
      [99, null, ["🌊x", 3]],
    ];
    for (const [offset, point, caret] of rows) {
      const flat = editor.getEditorState().read($flatText);
      expect(
        at((o) => flatPointAt(flat, o), offset),
        `point at ${offset}`,
      ).toEqual(point);
      expect(
        at((o) => flatCaretAt(flat, o), offset),
        `caret at ${offset}`,
      ).toEqual(caret);
    }
  });

  it("gives a run's point back its flat offset", () => {
    editor.getEditorState().read(() => {
      const flat = $flatText();
      const last = $getRoot().getLastDescendant();
      if (!$isTextNode(last)) throw new Error("the document ends in a text run");
      expect(flatOffsetOf(flat, last, 2)).toBe(8);
    });
  });
});
