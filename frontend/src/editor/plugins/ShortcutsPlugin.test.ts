// SPDX-License-Identifier: MIT
import { registerMarkdownShortcuts } from "@lexical/markdown";
import { $getRoot, $getSelection, $isRangeSelection, type LexicalNode } from "lexical";
import { describe, expect, it } from "vitest";

import {
  $h,
  $link,
  $p,
  $run,
  documentShape,
  headlessEditor,
  setDocument,
} from "../../../tests/helpers/documents";
import { SHORTCUT_TRANSFORMERS } from "../markdown/transformers";

/** Types `text` key by key at the end of an empty paragraph, each key an update of its own. */
function typed(text: string) {
  const editor = headlessEditor();
  registerMarkdownShortcuts(editor, SHORTCUT_TRANSFORMERS);
  setDocument(editor, () => [$p()]);
  editor.update(() => $getRoot().selectEnd(), { discrete: true });
  for (const key of text) {
    editor.update(
      () => {
        const selection = $getSelection();
        if ($isRangeSelection(selection)) selection.insertText(key);
      },
      { discrete: true },
    );
  }
  // The conversion of the last key is an update queued by the shortcut listener; this one commits it.
  editor.update(() => undefined, { discrete: true });
  return documentShape(editor);
}

function shapeOf(build: () => LexicalNode[]) {
  const editor = headlessEditor();
  setDocument(editor, build);
  return documentShape(editor);
}

describe("typing shortcuts", () => {
  const cases: [string, () => LexicalNode[]][] = [
    ["# Title", () => [$h(1, "Title")]],
    ["###### Small", () => [$h(6, "Small")]],
    ["- item", () => [$p("- item")]],
    ["1. item", () => [$p("1. item")]],
    ["> said", () => [$p("> said")]],
    ["---", () => [$p("---")]],
    ["a **x** b", () => [$p("a ", $run("x", "bold"), " b")]],
    ["a __x__", () => [$p("a ", $run("x", "bold"))]],
    ["a *x*", () => [$p("a ", $run("x", "italic"))]],
    ["a _x_", () => [$p("a ", $run("x", "italic"))]],
    ["a ***x***", () => [$p("a ", $run("x", "bold", "italic"))]],
    ["a ~~x~~", () => [$p("a ", $run("x", "strikethrough"))]],
    ["a ==x==", () => [$p("a ", $run("x", "highlight"))]],
    ["a `x`", () => [$p("a ", $run("x", "code"))]],
    ["a ++x++", () => [$p("a ", $run("x", "underline"))]],
    ["see [map](https://example.com)", () => [$p("see ", $link("https://example.com", null, "map"))]],
  ];
  for (const [keys, expected] of cases) {
    it(`"${keys}"`, () => {
      expect(typed(keys)).toEqual(shapeOf(expected));
    });
  }

  it("three backticks and a space start a code block", () => {
    expect(typed("``` ")[0]).toMatchObject({ type: "code" });
  });
});
