// SPDX-License-Identifier: MIT
import { $getRoot, type LexicalNode } from "lexical";
import { describe, expect, it } from "vitest";

import { $p, $quote, $run, $sceneBreak, headlessEditor, setDocument } from "../../tests/helpers/documents";
import { $textToReadAloud, readAloud, type Speech } from "./readAloud";

/** A speech synthesis that records what it was asked to do. */
function fakeSpeech() {
  const log: string[] = [];
  const speech: Speech = {
    synthesis: {
      cancel: () => void log.push("cancel"),
      speak: (utterance) => void log.push(`speak ${utterance.rate} ${utterance.text}`),
    },
    utterance: (text) => ({ text, rate: 0 }) as SpeechSynthesisUtterance,
  };
  return { log, speech };
}

function textRead(build: () => LexicalNode[], select?: () => void) {
  const editor = headlessEditor();
  setDocument(editor, build);
  if (select) editor.update(select, { discrete: true });
  return editor.getEditorState().read($textToReadAloud);
}

function run(index: number) {
  const node = $getRoot().getAllTextNodes()[index];
  if (!node) throw new Error(`no text run ${index}`);
  return node;
}

describe("reading aloud", () => {
  const cases: [string, () => LexicalNode[], (() => void) | undefined, string][] = [
    ["a range selection, trimmed", () => [$p("One two "), $p("three")], () => run(0).select(3, 8), "two"],
    [
      "a range across blocks",
      () => [$p("One two"), $p("three four")],
      () => {
        const selection = run(0).select(4, 4);
        selection.focus.set(run(1).getKey(), 5, "text");
      },
      "two\nthree",
    ],
    [
      "the caret's top-level block, all its runs",
      () => [$p("Skip"), $quote("  She ", $run("ran", "bold"), ".  ")],
      () => run(2).select(1, 1),
      "She ran.",
    ],
    ["nothing without a selection", () => [$p("Text")], undefined, ""],
    [
      "nothing at a caret in an empty paragraph",
      () => [$sceneBreak(), $p()],
      () => $getRoot().selectEnd(),
      "",
    ],
  ];
  for (const [name, build, select, expected] of cases) {
    it(`reads ${name}`, () => {
      expect(textRead(build, select)).toBe(expected);
    });
  }

  it("cancels speech in progress and speaks at rate 1; an empty text or no synthesis does nothing", () => {
    const { log, speech } = fakeSpeech();
    readAloud("First", speech);
    readAloud("", speech);
    readAloud("Second", speech);
    expect(log).toEqual(["cancel", "speak 1 First", "cancel", "speak 1 Second"]);
    expect(() => readAloud("Unheard", null)).not.toThrow();
  });
});
