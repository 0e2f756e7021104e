// SPDX-License-Identifier: MIT
import { createEmptyHistoryState, registerHistory } from "@lexical/history";
import {
  $getRoot,
  $getSelection,
  $isRangeSelection,
  $setCompositionKey,
  REDO_COMMAND,
  UNDO_COMMAND,
  type LexicalEditor,
  type LexicalNode,
} from "lexical";
import { describe, expect, it } from "vitest";

import type { AutocorrectSwitches } from "@/checking/autocorrect";

import { $code, $p, headlessEditor, setDocument } from "../../../tests/helpers/documents";
import { registerAutocorrect } from "./AutocorrectPlugin";

const ENGLISH: AutocorrectSwitches = {
  autocorrectEnabled: true,
  autocapitalizeEnabled: true,
  locale: "en-US",
};

/** An editor with history and autocorrection holding `blocks`, the caret at the end of the last text. */
function editorWith(blocks: () => LexicalNode[], switches = ENGLISH): LexicalEditor {
  const editor = headlessEditor();
  registerHistory(editor, createEmptyHistoryState(), 0);
  registerAutocorrect(editor, () => switches);
  setDocument(editor, blocks);
  editor.update(() => $getRoot().selectEnd(), { discrete: true });
  return editor;
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

/** Types `text` at the caret one character per update, as keystrokes arrive. */
async function type(editor: LexicalEditor, text: string): Promise<void> {
  for (const character of text) {
    editor.update(
      () => {
        const selection = $getSelection();
        if ($isRangeSelection(selection)) selection.insertText(character);
      },
      { discrete: true },
    );
    await settle();
  }
}

const textOf = (editor: LexicalEditor) => editor.getEditorState().read(() => $getRoot().getTextContent());

const GERMAN = { ...ENGLISH, locale: "de-DE" };

describe("autocorrection while typing", () => {
  const cases: [string, string, string, AutocorrectSwitches?][] = [
    ["so ", "teh ", "so the "],
    ["so ", "Teh ", "so The "],
    ["so ", "TEH ", "so THE "],
    ["so ", "im ", "so I\u2019m "],
    ["so ", "its cant ", "so its cant "],
    ["so ", "alot.", "so a lot."],
    ["so ", "wich ", "so wich "],
    ["", "Wait...", "Wait\u2026"],
    ["", "--", "--"],
    ["", "---", "---"],
    ["so ", "word--", "so word\u2014"],
    ["so ", '"', "so \u201c"],
    ["so", '"', "so\u201d"],
    ["so ", "don't ", "so don\u2019t "],
    ["so ", "'tis ", "so \u2019tis "],
    ["", "teh", "Teh"],
    ["", "He left. she", "He left. She"],
    ["", '"Go," he', "\u201cGo,\u201d he"],
    ["", '"he', "\u201che"],
    ["", "Wait\u2026 he", "Wait\u2026 he"],
    ["", "Mr. smith", "Mr. smith"],
    ["so ", "e.g. the", "so e.g. the"],
    ["so ", "i said (i ", "so I said (I "],
    ["so ", "im ", "so im ", GERMAN],
    ["so ", "i ", "so i ", GERMAN],
    ["", 'Er ging. er sagte "ja"...', "Er ging. Er sagte \u201cja\u201d\u2026", GERMAN],
    ["so ", 'teh "', 'so teh "', { ...ENGLISH, autocorrectEnabled: false }],
    ["", "he left. i ", "he left. i ", { ...ENGLISH, autocapitalizeEnabled: false }],
  ];

  it.each(cases)("%j then %j gives %j", async (before, typed, expected, switches) => {
    const editor = editorWith(() => [$p(before)], switches);
    await type(editor, typed);
    expect(textOf(editor)).toBe(expected);
  });

  it("corrects nothing in a code block", async () => {
    const editor = editorWith(() => [$code(undefined, "x = ")]);
    await type(editor, 'teh "a"... --');
    expect(textOf(editor)).toBe('x = teh "a"... --');
  });

  it("undoes a fix as a step of its own and never corrects an undo or redo again", async () => {
    const editor = editorWith(() => [$p("so ")]);
    await type(editor, "teh ");
    expect(textOf(editor)).toBe("so the ");
    editor.dispatchCommand(UNDO_COMMAND, undefined);
    await settle();
    expect(textOf(editor)).toBe("so teh ");
    editor.dispatchCommand(REDO_COMMAND, undefined);
    await settle();
    expect(textOf(editor)).toBe("so the ");
  });

  /** Replaces [start, end) of the paragraph's only run by `text` in one update, the caret after it. */
  function splice(editor: LexicalEditor, start: number, end: number, text: string, composing = false) {
    editor.update(
      () => {
        const run = $getRoot().getAllTextNodes()[0];
        if (!run) return;
        if (composing) $setCompositionKey(run.getKey());
        run.spliceText(start, end - start, text).select(start + text.length, start + text.length);
      },
      { discrete: true },
    );
  }

  it("leaves a word alone when deleting brings a terminator back to the caret", async () => {
    const editor = editorWith(() => [$p("so teh  ")]);
    splice(editor, 7, 8, "");
    await settle();
    expect(textOf(editor)).toBe("so teh ");
  });

  it("waits while an input method composes", async () => {
    const editor = editorWith(() => [$p("so teh")]);
    splice(editor, 6, 6, " ", true);
    await settle();
    expect(textOf(editor)).toBe("so teh ");
  });
});
