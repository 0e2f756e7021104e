// SPDX-License-Identifier: MIT
// The marks of 500 findings in a rendered 10,000-word chapter: drawn afresh after a check, and followed
// through a keystroke, beside a reference of taking the chapter's flat text, which every keystroke does
// anyway. The highlight registry is a stand-in and the ranges are those of the test page, far slower than a
// browser's; the target (one 16 ms frame) is measured in the browser by bench/typing.
import { createEditor, $createParagraphNode, $createTextNode, $getRoot } from "lexical";
import { bench, describe } from "vitest";

import type { CheckError } from "@/records/findings";

import { installFakeHighlights } from "../../../tests/helpers/fakeHighlights";
import { EDITOR_NODES } from "../editorNodes";
import { $flatText } from "../flatText/flatText";
import { CheckMarkLayer } from "./markLayer";

const PARAGRAPHS = 125;
const WORDS_PER_PARAGRAPH = 80;
const FINDINGS = 500;
const VOCABULARY = ["the", "harbour", "lights", "Anna", "said,", "wait", "tide", "came", "in.", "slowly"];

/** Paragraphs of 80 words with a bold stretch; every 20th word is "teh". */
function buildChapter(): void {
  let word = 0;
  const paragraphs = Array.from({ length: PARAGRAPHS }, (_, index) => {
    const words = Array.from({ length: WORDS_PER_PARAGRAPH }, (__, at) => {
      word += 1;
      return word % 20 === 0 ? "teh" : (VOCABULARY[(index * 7 + at * 3) % VOCABULARY.length] as string);
    });
    return $createParagraphNode().append(
      $createTextNode(words.slice(0, 30).join(" ") + " "),
      $createTextNode(words.slice(30, 40).join(" ")).toggleFormat("bold"),
      $createTextNode(" " + words.slice(40).join(" ")),
    );
  });
  $getRoot()
    .clear()
    .append(...paragraphs);
}

function findingsOf(text: string): CheckError[] {
  return [...text.matchAll(/\bteh\b/g)].map((match) => ({
    type: "spelling" as const,
    word: "teh",
    start: match.index,
    end: match.index + 3,
    suggestions: ["the"],
  }));
}

installFakeHighlights();
const root = document.createElement("div");
root.contentEditable = "true";
document.body.append(root);
const editor = createEditor({
  nodes: EDITOR_NODES,
  onError: (error) => {
    throw error;
  },
});
editor.setRootElement(root);
editor.update(buildChapter, { discrete: true });
const layer = new CheckMarkLayer(editor);
const flat = editor.getEditorState().read($flatText);
const findings = findingsOf(flat.text).slice(0, FINDINGS);
layer.place(findings, flat, null);
// A keystroke at the end of the chapter, in its last text run: every mark stays where it is.
const typed = { ...flat, text: `${flat.text}x` };
const lastRun = new Set([flat.segments.at(-1)?.node.getKey() ?? ""]);

describe(`${findings.length} marks in a ${flat.text.split(/\s+/).length}-word chapter`, () => {
  bench("reference: the flat text of the chapter", () => {
    editor.getEditorState().read($flatText);
  });
  bench("drawing the marks of a check", () => {
    layer.place(findings, flat, null);
  });
  bench("following two keystrokes", () => {
    layer.follow(typed, lastRun);
    layer.follow(flat, lastRun);
  });
});
