// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import {
  documentShape,
  headlessEditor,
  setDocument,
  $p,
  $bullets,
  $item,
  $h,
  $br,
} from "../../../tests/helpers/documents";
import { READING_CASES, ROUND_TRIP_CASES } from "../../../tests/helpers/roundTripCases";
import {
  $readStoredText,
  $writeStoredText,
  noteTextsFromMarkdown,
  readPastedMarkdown,
} from "./manuscriptMarkdown";
import { $getRoot, $parseSerializedNode, type LexicalNode } from "lexical";

function write(build: () => LexicalNode[]): string {
  const editor = headlessEditor();
  setDocument(editor, build);
  return editor.getEditorState().read($writeStoredText);
}

function read(stored: string) {
  const editor = headlessEditor();
  editor.update(() => $readStoredText(stored), { discrete: true });
  return documentShape(editor);
}

function shape(build: () => LexicalNode[]) {
  const editor = headlessEditor();
  setDocument(editor, build);
  return documentShape(editor);
}

describe("writing and reading the stored text", () => {
  for (const row of ROUND_TRIP_CASES) {
    it(row.name, () => {
      expect(write(row.document)).toBe(row.stored);
      expect(read(row.stored)).toEqual(shape(row.readsBack ?? row.document));
    });
  }

  for (const row of READING_CASES) {
    it(`reads ${row.name}`, () => {
      expect(read(row.stored)).toEqual(shape(row.document));
    });
  }
});

describe("reading pasted Markdown", () => {
  function pasted(text: string) {
    const editor = headlessEditor();
    editor.update(
      () => {
        $getRoot()
          .clear()
          .append(...readPastedMarkdown(text).map($parseSerializedNode));
      },
      { discrete: true },
    );
    return documentShape(editor);
  }

  it("joins plain lines after a break and drops blank-line paragraphs", () => {
    expect(pasted("\r\n# Title\r\nfirst line\nsecond line\n\n\n- one\ncontinued\n- two\n\n")).toEqual(
      shape(() => [
        $h(1, "Title"),
        $p("first line", $br(), "second line"),
        $bullets($item("one", $br(), "continued"), $item("two")),
      ]),
    );
  });
});

describe("note texts from Markdown", () => {
  it("makes one note per block and list item, whitespace collapsed", () => {
    expect(
      noteTextsFromMarkdown("Open  the\tscene\n\n- meet Anna\n- **fight**\n\n📝 already a note\n\n   \n"),
    ).toEqual(["Open the scene", "meet Anna", "fight", "already a note"]);
  });
});
