// SPDX-License-Identifier: MIT
// One export and one load of a 10,000-word chapter (target: an export under 30 ms), beside a reference
// of the same size: serialising the document to JSON.
import { $getRoot, $createParagraphNode, $createTextNode } from "lexical";
import { bench, describe } from "vitest";

import { headlessEditor } from "../../../tests/helpers/documents";
import { $readStoredText, $writeStoredText } from "./manuscriptMarkdown";

const WORDS_PER_PARAGRAPH = 100;
const PARAGRAPHS = 100;

const editor = headlessEditor();
editor.update(
  () => {
    const root = $getRoot().clear();
    for (let index = 0; index < PARAGRAPHS; index += 1) {
      const paragraph = $createParagraphNode();
      const words = Array.from({ length: WORDS_PER_PARAGRAPH }, (_, word) => `word${word}`);
      paragraph.append(
        $createTextNode(words.slice(0, 50).join(" ") + " "),
        // A trailing space in the bold run takes the slower road of the edge-whitespace rewrite.
        $createTextNode(words.slice(50, 60).join(" ") + " ").toggleFormat("bold"),
        $createTextNode(words.slice(60).join(" ")),
      );
      root.append(paragraph);
    }
  },
  { discrete: true },
);
const stored = editor.getEditorState().read($writeStoredText);
const reader = headlessEditor();

describe("a 10,000-word chapter", () => {
  bench("reference: document to JSON", () => {
    JSON.stringify(editor.getEditorState().toJSON());
  });
  bench("export to stored text", () => {
    editor.getEditorState().read($writeStoredText);
  });
  bench("load from stored text", () => {
    reader.update(() => $readStoredText(stored), { discrete: true });
  });
});
