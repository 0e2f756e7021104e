// SPDX-License-Identifier: MIT
// @vitest-environment node
// Marking 300 findings in a 10,000-word chapter (target: at most 3 times the reference), beside a
// reference of one editor update that only takes the same 300 marks out again. Each run starts from the
// marked chapter.
import { $createParagraphNode, $createTextNode, $getRoot, type EditorState } from "lexical";
import { bench, describe } from "vitest";

import type { CheckError } from "@/records/findings";

import { headlessEditor } from "../../../tests/helpers/documents";
import { $flatText } from "../flatText/flatText";
import { $applyCheckMarks, $unwrapMarks, MARKING_TAGS } from "./applyMarks";

const PARAGRAPHS = 125;
const WORDS_PER_PARAGRAPH = 80;
const VOCABULARY = ["the", "harbour", "lights", "Anna", "said,", "wait", "tide", "came", "in.", "slowly"];

/** Paragraphs of 80 words with a bold stretch; every 33rd word is "teh". */
function buildChapter(): void {
  let word = 0;
  const paragraphs = Array.from({ length: PARAGRAPHS }, (_, index) => {
    const words = Array.from({ length: WORDS_PER_PARAGRAPH }, (__, at) => {
      word += 1;
      return word % 33 === 0 ? "teh" : (VOCABULARY[(index * 7 + at * 3) % VOCABULARY.length] as string);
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
  const findings: CheckError[] = [];
  for (const match of text.matchAll(/\bteh\b/g)) {
    findings.push({
      type: "spelling",
      word: "teh",
      start: match.index,
      end: match.index + 3,
      suggestions: ["the"],
    });
  }
  return findings;
}

const editor = headlessEditor();
editor.update(buildChapter, { discrete: true });
const text = editor.getEditorState().read(() => $flatText().text);
const findings = findingsOf(text).slice(0, 300);
editor.update(() => void $applyCheckMarks(findings, text), { discrete: true, tag: MARKING_TAGS });
const marked: EditorState = editor.getEditorState();

describe(`${findings.length} findings in a ${text.split(/\s+/).length}-word chapter`, () => {
  bench("reference: one update that unwraps the marks", () => {
    editor.setEditorState(marked);
    editor.update($unwrapMarks, { discrete: true, tag: MARKING_TAGS });
  });
  bench("applying the findings", () => {
    editor.setEditorState(marked);
    editor.update(() => void $applyCheckMarks(findings, text), { discrete: true, tag: MARKING_TAGS });
  });
});
