// SPDX-License-Identifier: MIT
// The find bar's recomputation over a 10,000-word chapter — flat text, matching and the run check — for a
// common word (target: at most 3 times the reference), beside a reference of the same run: the same
// regular expression alone over the chapter's flat text.
import { $createParagraphNode, $createTextNode, $getRoot } from "lexical";
import { bench, describe } from "vitest";

import { headlessEditor } from "../../../tests/helpers/documents";
import { $createSceneBreakNode } from "../nodes/SceneBreakNode";
import { $flatText } from "../flatText/flatText";
import { $documentMatches, matchExpression, type MatchOptions } from "./matching";

const PARAGRAPHS = 100;
const WORDS_PER_PARAGRAPH = 100;
const VOCABULARY = ["the", "harbour", "lights", "Anna", "said", "wait", "über", "tide", "came", "in"];
const QUERY = "the";
const OPTIONS: MatchOptions = { matchCase: false, wholeWord: true };

const editor = headlessEditor();
editor.update(
  () => {
    const root = $getRoot().clear();
    for (let index = 0; index < PARAGRAPHS; index += 1) {
      const words = Array.from(
        { length: WORDS_PER_PARAGRAPH },
        (_, at) => VOCABULARY[(index * 7 + at * 3) % VOCABULARY.length],
      );
      root.append(
        $createParagraphNode().append(
          $createTextNode(words.slice(0, 40).join(" ") + " "),
          $createTextNode(words.slice(40, 50).join(" ") + " ").toggleFormat("italic"),
          $createTextNode(words.slice(50).join(" ")),
        ),
      );
      if (index % 10 === 9) root.append($createSceneBreakNode());
    }
  },
  { discrete: true },
);
const flatText = editor.getEditorState().read(() => $flatText().text);
const expression = matchExpression(QUERY, OPTIONS) as RegExp;
/** Keeps each run's answer, so that no run can be optimised away. */
let counted = 0;

describe(`matches of "${QUERY}" in a ${PARAGRAPHS * WORDS_PER_PARAGRAPH}-word chapter`, () => {
  bench("reference: the expression alone over the flat text", () => {
    counted = Array.from(flatText.matchAll(expression)).length;
  });
  bench("the find bar's matches", () => {
    counted = editor.getEditorState().read(() => $documentMatches(QUERY, OPTIONS).matches.length);
  });
});

export { counted };
