// SPDX-License-Identifier: MIT
import { $getRoot, type LexicalNode } from "lexical";
import { describe, expect, it } from "vitest";

import { $note, $p, $run, headlessEditor, setDocument } from "../../../tests/helpers/documents";
import { $documentMatches, $replaceMatches, findMatches, type MatchOptions } from "./matching";

const PLAIN: MatchOptions = { matchCase: false, wholeWord: false };
const WORD: MatchOptions = { matchCase: false, wholeWord: true };
const CASE: MatchOptions = { matchCase: true, wholeWord: false };

/** The matched texts of `query` in `text`. */
function found(text: string, query: string, options: MatchOptions): string[] {
  return findMatches(text, query, options).map(({ start, end }) => text.slice(start, end));
}

describe("matching", () => {
  it.each([
    { text: "a.b axb", query: "a.b", options: PLAIN, expected: ["a.b"] },
    { text: "(x) [y] $z^ \\w", query: "[y] $z^ \\w", options: PLAIN, expected: ["[y] $z^ \\w"] },
    { text: "a rose.", query: "rose", options: WORD, expected: ["rose"] },
    { text: "roses rose_bush rose2 arose", query: "rose", options: WORD, expected: [] },
    { text: "über-Rose, Öl", query: "öl", options: WORD, expected: ["Öl"] },
    { text: "Über über", query: "über", options: WORD, expected: ["Über", "über"] },
    { text: "Über über", query: "über", options: CASE, expected: ["über"] },
    { text: "aaaa", query: "aa", options: PLAIN, expected: ["aa", "aa"] },
    { text: "Ο φύλακας, ΦΎΛΑΚΑΣ", query: "ΦΎΛΑΚΑΣ", options: WORD, expected: ["φύλακας", "ΦΎΛΑΚΑΣ"] },
    { text: "Ο φύλακας, ΦΎΛΑΚΑΣ", query: "φύλακας", options: CASE, expected: ["φύλακας"] },
    { text: "İstanbul, istanbul", query: "istanbul", options: WORD, expected: ["İstanbul", "istanbul"] },
    { text: "İstanbul, istanbul", query: "İSTANBUL", options: PLAIN, expected: ["İstanbul", "istanbul"] },
    { text: "İİ i", query: "i", options: PLAIN, expected: ["İ", "İ", "i"] },
    { text: "ıstanbul", query: "istanbul", options: PLAIN, expected: [] },
    { text: "anything", query: "", options: PLAIN, expected: [] },
  ])("$query in $text ($options)", ({ text, query, options, expected }) => {
    expect(found(text, query, options)).toEqual(expected);
  });

  /** The matches of `query` in a document, as [start, end] of its flat text. */
  function documentMatches(build: () => LexicalNode[], query: string) {
    const editor = headlessEditor();
    setDocument(editor, build);
    return editor.getEditorState().read(() => {
      const { flat, matches } = $documentMatches(query, PLAIN);
      return { text: flat.text, spans: matches.map(({ start, end }) => [start, end]) };
    });
  }

  it("keeps only matches that start inside a text run", () => {
    // The note's text is in the flat text but in no run; a match across a block separator starts in one.
    const { text, spans } = documentMatches(() => [$p("tide one"), $note("tide two"), $p("tide")], "tide");
    expect(text).toContain("tide two");
    expect(spans).toEqual([
      [0, 4],
      [text.lastIndexOf("tide"), text.length],
    ]);
    expect(documentMatches(() => [$p("ab"), $p("cd")], "\n\ncd").spans).toEqual([]);
    expect(documentMatches(() => [$p("ab"), $p("cd")], "b\n\nc").spans).toEqual([[1, 5]]);
  });

  it("replaces every match from the last to the first, once, in the format of each match", () => {
    const editor = headlessEditor();
    setDocument(editor, () => [$p("cat ", $run("cat", "bold"), " scat"), $p("cat")]);
    editor.update(
      () => {
        const { flat, matches } = $documentMatches("cat", PLAIN);
        $replaceMatches(flat, matches, "big cat");
      },
      { discrete: true },
    );
    const result = editor.getEditorState().read(() =>
      $getRoot()
        .getAllTextNodes()
        .map((node) => [node.getTextContent(), node.hasFormat("bold")]),
    );
    expect(result).toEqual([
      ["big cat ", false],
      ["big cat", true],
      [" sbig cat", false],
      ["big cat", false],
    ]);
  });
});
