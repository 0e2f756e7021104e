// SPDX-License-Identifier: MIT
import { $getRoot, $getSelection, $isRangeSelection, type LexicalNode } from "lexical";
import { describe, expect, it } from "vitest";

import {
  $p,
  $sceneBreak,
  documentShape,
  headlessEditor,
  setDocument,
} from "../../../tests/helpers/documents";
import { $insertSceneBreak } from "./KeysPlugin";

function shape(build: () => LexicalNode[]) {
  const editor = headlessEditor();
  setDocument(editor, build);
  return documentShape(editor);
}

describe("inserting a scene break", () => {
  const cases: [string, () => LexicalNode[], number, () => LexicalNode[]][] = [
    ["at the end of a paragraph", () => [$p("one")], 3, () => [$p("one"), $sceneBreak(), $p()]],
    ["inside a paragraph", () => [$p("onetwo")], 3, () => [$p("one"), $sceneBreak(), $p(), $p("two")]],
    [
      "at the end before another block",
      () => [$p("one"), $p("two")],
      3,
      () => [$p("one"), $sceneBreak(), $p(), $p("two")],
    ],
  ];
  for (const [name, before, offset, after] of cases) {
    it(`${name} leaves one empty paragraph after it, holding the caret`, () => {
      const editor = headlessEditor();
      setDocument(editor, before);
      let caretIn = "";
      editor.update(
        () => {
          $getRoot().getAllTextNodes()[0]?.select(offset, offset);
          expect($insertSceneBreak()).toBe(true);
          const selection = $getSelection();
          if ($isRangeSelection(selection)) {
            const block = selection.anchor.getNode().getTopLevelElement();
            caretIn = `${block?.getIndexWithinParent()}:${block?.getTextContent()}`;
          }
        },
        { discrete: true },
      );
      expect(documentShape(editor)).toEqual(shape(after));
      expect(caretIn).toBe("2:");
    });
  }
});
