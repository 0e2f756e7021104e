// SPDX-License-Identifier: MIT
import { $getRoot, $getSelection, $isRangeSelection, type LexicalNode } from "lexical";
import { describe, expect, it } from "vitest";

import { $h, $note, $p, documentShape, headlessEditor, setDocument } from "../../../tests/helpers/documents";
import { $saveNoteAtCaret, hasNotes, storedNoteTexts } from "./notes";

function shapeOf(build: () => LexicalNode[]) {
  const editor = headlessEditor();
  setDocument(editor, build);
  return documentShape(editor);
}

describe("saving a note", () => {
  const cases: [string, () => LexicalNode[], boolean, () => LexicalNode[]][] = [
    [
      "a paragraph becomes a note of its trimmed text, then an empty paragraph",
      () => [$p("Before"), $p("  Check the tide  ")],
      true,
      () => [$p("Before"), $note("Check the tide"), $p()],
    ],
    ["an empty paragraph makes no note", () => [$p("Before"), $p()], false, () => [$p("Before"), $p()]],
    [
      "a blank paragraph makes no note",
      () => [$p("Before"), $p("   ")],
      false,
      () => [$p("Before"), $p("   ")],
    ],
    [
      "a heading stays a heading",
      () => [$p("Before"), $h(2, "Title")],
      false,
      () => [$p("Before"), $h(2, "Title")],
    ],
  ];
  for (const [name, before, made, after] of cases) {
    it(name, () => {
      const editor = headlessEditor();
      setDocument(editor, before);
      let caretBlock: number | undefined;
      editor.update(
        () => {
          $getRoot().selectEnd();
          expect($saveNoteAtCaret()).toBe(made);
          const selection = $getSelection();
          if ($isRangeSelection(selection))
            caretBlock = selection.anchor.getNode().getTopLevelElement()?.getIndexWithinParent();
        },
        { discrete: true },
      );
      expect(documentShape(editor)).toEqual(shapeOf(after));
      if (made) expect(caretBlock).toBe(2);
    });
  }
});

describe("the notes of the stored text", () => {
  it("lists every line starting with the note prefix after leading blanks, without the prefix", () => {
    const stored = "# One\n\n📝 Tide turns\n\nText 📝 not a note\n\n  📝 Indented\n\n📝no space\n\n";
    expect(hasNotes(stored)).toBe(true);
    expect(storedNoteTexts(stored)).toEqual(["Tide turns", "Indented"]);
    expect(hasNotes("# One\n\n📝no space\n\n")).toBe(false);
  });
});
