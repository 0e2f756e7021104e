// SPDX-License-Identifier: MIT
import { $getRoot, $getSelection, $isRangeSelection, $isTextNode, type LexicalNode } from "lexical";
import { describe, expect, it } from "vitest";

import {
  $bullets,
  $h,
  $item,
  $note,
  $p,
  $run,
  documentShape,
  headlessEditor,
  setDocument,
} from "../../../tests/helpers/documents";
import { $writeStoredText } from "../markdown/manuscriptMarkdown";
import { takeSelectionSnapshot } from "../selection/selectionSnapshot";
import type { SelectionSnapshot } from "@/records/selection";
import type { EditorCommand } from "@/events/windowEvents";

import { editorCommandOf, runEditorCommand } from "./editorCommands";

/** Selects [from, to) of the text run holding `text`. */
function $selectIn(text: string, from: number, to = from) {
  const run = $getRoot()
    .getAllTextNodes()
    .find((node) => node.getTextContent() === text);
  if (!run) throw new Error(`no run "${text}"`);
  run.select(from, to);
}

function shape(build: () => LexicalNode[]) {
  const editor = headlessEditor();
  setDocument(editor, build);
  return documentShape(editor);
}

interface CommandCase {
  name: string;
  before: () => LexicalNode[];
  /** Sets the selection inside an update; none leaves the document without one. */
  select?: () => void;
  /** Changes the document after the snapshot was taken and before the command runs. */
  meanwhile?: () => void;
  command: EditorCommand;
  after: () => LexicalNode[];
  stored: string;
  /** The text before and after the caret's offset in its run, once the command ran. */
  caret?: [string, number];
}

const cases: CommandCase[] = [
  {
    name: "insert: the trimmed text's inline Markdown goes into the paragraph at the caret",
    before: () => [$p("Hello world")],
    select: () => $selectIn("Hello world", 6),
    command: { type: "insert", text: " **calm** " },
    after: () => [$p("Hello ", $run("calm", "bold"), "world")],
    stored: "Hello **calm**world\n\n",
  },
  {
    name: "insert: several blocks split the paragraph at the caret",
    before: () => [$p("Before after")],
    select: () => $selectIn("Before after", 7),
    command: { type: "insert", text: "one\n\n# Two\n\n- three" },
    after: () => [$p("Before one"), $h(1, "Two"), $bullets($item("three")), $p("after")],
    stored: "Before one\n\n# Two\n\n- three\n\nafter\n\n",
  },
  {
    name: "insert: without a selection the blocks are appended and the caret ends the last",
    before: () => [$p("First")],
    command: { type: "insert", text: "\r\nSecond *line*\r\n" },
    after: () => [$p("First"), $p("Second ", $run("line", "italic"))],
    stored: "First\n\nSecond *line*\n\n",
    caret: ["line", 4],
  },
  {
    name: "replace-selection: the recorded selection gets the blocks",
    before: () => [$p("The grey sea")],
    select: () => $selectIn("The grey sea", 4, 8),
    command: { type: "replace-selection", text: "*silver*" },
    after: () => [$p("The ", $run("silver", "italic"), " sea")],
    stored: "The *silver* sea\n\n",
  },
  {
    name: "replace-selection: a selection whose runs were replaced is found by its text nearest its place",
    before: () => [$p("The grey sea")],
    select: () => $selectIn("The grey sea", 4, 8),
    meanwhile: () => {
      $getRoot().clear().append($p("Intro. The grey sea"), $p("A grey gull"));
    },
    command: { type: "replace-selection", text: "green" },
    after: () => [$p("Intro. The green sea"), $p("A grey gull")],
    stored: "Intro. The green sea\n\nA grey gull\n\n",
  },
  {
    name: "replace-selection: text typed before the selection in its run moves it along",
    before: () => [$p("The grey sea")],
    select: () => $selectIn("The grey sea", 4, 8),
    meanwhile: () => {
      $getRoot().getAllTextNodes()[0]?.setTextContent("Oh, The grey sea");
    },
    command: { type: "replace-selection", text: "green" },
    after: () => [$p("Oh, The green sea")],
    stored: "Oh, The green sea\n\n",
  },
  {
    name: "replace-selection: a selection whose text has gone changes nothing",
    before: () => [$p("The grey sea")],
    select: () => $selectIn("The grey sea", 4, 8),
    meanwhile: () => {
      $getRoot().clear().append($p("All blue"));
    },
    command: { type: "replace-selection", text: "green" },
    after: () => [$p("All blue")],
    stored: "All blue\n\n",
  },
  {
    name: "replace-selection: without a snapshot nothing happens",
    before: () => [$p("Keep")],
    command: { type: "replace-selection", text: "lost" },
    after: () => [$p("Keep")],
    stored: "Keep\n\n",
  },
  {
    name: "add-scaffold-note: blocks and list items become notes after the caret's block",
    before: () => [$p("A"), $p("B")],
    select: () => $selectIn("A", 1),
    command: { type: "add-scaffold-note", text: "- one\n- **two**\n\n  spaced\tout \n\n📝 kept" },
    after: () => [$p("A"), $note("one"), $note("two"), $note("spaced out"), $note("kept"), $p(), $p("B")],
    stored: "A\n\n📝 one\n\n📝 two\n\n📝 spaced out\n\n📝 kept\n\n\nB\n\n",
  },
  {
    name: "add-scaffold-note: without a selection the notes go to the end",
    before: () => [$p("A")],
    command: { type: "add-scaffold-note", text: "Check the tides" },
    after: () => [$p("A"), $note("Check the tides"), $p()],
    stored: "A\n\n📝 Check the tides\n\n\n",
  },
  {
    name: "add-scaffold-note: a blank text adds nothing",
    before: () => [$p("A")],
    select: () => $selectIn("A", 1),
    command: { type: "add-scaffold-note", text: " \n\n " },
    after: () => [$p("A")],
    stored: "A\n\n",
  },
];

describe("editor commands", () => {
  for (const row of cases) {
    it(row.name, () => {
      const editor = headlessEditor();
      setDocument(editor, row.before);
      let snapshot: SelectionSnapshot | null = null;
      if (row.select) {
        editor.update(
          () => {
            row.select?.();
            const selection = $getSelection();
            if ($isRangeSelection(selection) && !selection.isCollapsed()) {
              snapshot = takeSelectionSnapshot(selection);
            }
          },
          { discrete: true },
        );
      }
      if (row.meanwhile) editor.update(row.meanwhile, { discrete: true });

      runEditorCommand(editor, row.command, snapshot);

      expect(documentShape(editor)).toEqual(shape(row.after));
      expect(editor.getEditorState().read($writeStoredText)).toBe(row.stored);
      if (row.caret) {
        const caret = editor.getEditorState().read(() => {
          const selection = $getSelection();
          if (!$isRangeSelection(selection) || !selection.isCollapsed()) return null;
          const node = selection.anchor.getNode();
          return [$isTextNode(node) ? node.getTextContent() : node.getType(), selection.anchor.offset];
        });
        expect(caret).toEqual(row.caret);
      }
    });
  }

  it("takes only the three commands with a text", () => {
    expect(editorCommandOf({ type: "insert", text: "a" })).toEqual({ type: "insert", text: "a" });
    for (const detail of [null, "insert", { type: "delete", text: "a" }, { type: "insert" }]) {
      expect(editorCommandOf(detail)).toBeNull();
    }
  });
});
