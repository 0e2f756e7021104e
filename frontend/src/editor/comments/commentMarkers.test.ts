// SPDX-License-Identifier: MIT
import { $getRoot, type LexicalNode } from "lexical";
import { describe, expect, it } from "vitest";

import {
  $comment,
  $p,
  $run,
  documentShape,
  headlessEditor,
  setDocument,
} from "../../../tests/helpers/documents";
import { $unwrapComment, $wrapSelectionInComment } from "./commentMarkers";

function shapeOf(build: () => LexicalNode[]) {
  const editor = headlessEditor();
  setDocument(editor, build);
  return documentShape(editor);
}

/** Selects from (run, offset) to (run, offset) over the document's text runs. */
type Span = [number, number, number, number];

describe("commenting on the text", () => {
  const cases: [string, () => LexicalNode[], Span, boolean, () => LexicalNode[]][] = [
    [
      "a caret inside a word wraps exactly that word",
      () => [$p("The word here")],
      [0, 6, 0, 6],
      true,
      () => [$p("The ", $comment("c1", "word"), " here")],
    ],
    [
      "a caret inside a word with accents wraps the whole word",
      () => [$p("Un café noir")],
      [0, 5, 0, 5],
      true,
      () => [$p("Un ", $comment("c1", "café"), " noir")],
    ],
    [
      "a caret between two spaces makes no marker",
      () => [$p("one  two")],
      [0, 4, 0, 4],
      false,
      () => [$p("one  two")],
    ],
    [
      "a selection over bold and plain text keeps the formats inside the marker",
      () => [$p("Say ", $run("very bold", "bold"), " words now")],
      [1, 5, 2, 6],
      true,
      () => [$p("Say ", $run("very ", "bold"), $comment("c1", $run("bold", "bold"), " words"), " now")],
    ],
    [
      "a selection over two paragraphs marks each, leaving the text in its paragraph",
      () => [$p("First part"), $p("Second part")],
      [0, 6, 1, 6],
      true,
      () => [$p("First ", $comment("c1", "part")), $p($comment("c1", "Second"), " part")],
    ],
    [
      "text already commented on keeps its marker",
      () => [$p($comment("c0", "old"), " new")],
      [0, 0, 1, 4],
      true,
      () => [$p($comment("c0", "old"), $comment("c1", " new"))],
    ],
  ];
  for (const [name, before, [fromRun, fromOffset, toRun, toOffset], marked, after] of cases) {
    it(name, () => {
      const editor = headlessEditor();
      setDocument(editor, before);
      editor.update(
        () => {
          const runs = $getRoot().getAllTextNodes();
          const from = runs[fromRun];
          const to = runs[toRun];
          if (!from || !to) throw new Error("no such run");
          from.select(fromOffset, fromOffset).focus.set(to.getKey(), toOffset, "text");
          expect($wrapSelectionInComment("c1")).toBe(marked);
        },
        { discrete: true },
      );
      expect(documentShape(editor)).toEqual(shapeOf(after));
    });
  }

  it("resolving puts the content of every marker of the comment back, formats kept", () => {
    const editor = headlessEditor();
    setDocument(editor, () => [
      $p("A ", $comment("c1", $run("bold", "bold"), " plain"), " and ", $comment("c2", "other")),
      $p($comment("c1", "again")),
    ]);
    editor.update(() => $unwrapComment("c1"), { discrete: true });
    expect(documentShape(editor)).toEqual(
      shapeOf(() => [$p("A ", $run("bold", "bold"), " plain and ", $comment("c2", "other")), $p("again")]),
    );
  });
});
