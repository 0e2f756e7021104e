// SPDX-License-Identifier: MIT
import { $getRoot, $getSelection, $isRangeSelection, $isTextNode, type LexicalNode } from "lexical";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { useSessionStore } from "@/auth/session";
import { useChatStore } from "@/stores/chatStore";
import { useEditorStore } from "@/stores/editorStore";

import { $p, $run, documentShape, headlessEditor, setDocument } from "../../../tests/helpers/documents";
import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { $flatText, flatOffsetOf } from "../flatText/flatText";
import { reselectFromSnapshot, takeSelectionSnapshot } from "../selection/selectionSnapshot";
import type { SelectionSnapshot } from "@/records/selection";
import { applySuggestion, askAiInstruction, requestSuggestion } from "./selectionEdits";

/** A snapshot whose nodes are gone, so only its text and recorded start can find it again. */
function lostSnapshot(text: string, start: number | null): SelectionSnapshot {
  const point = { key: "gone", offset: 0, type: "text" as const };
  return { anchor: point, focus: point, text, start, end: start === null ? null : start + text.length };
}

describe("finding a selection again by its text", () => {
  // name, the document's paragraphs, the recorded text and start, the flat start of what is found
  const rows: [string, string[], string, number | null, number | null][] = [
    ["the recorded start when the text is still there", ["cat cat cat"], "cat", 4, 4],
    ["the nearer of two occurrences around the start", ["cat abcdefg cat"], "cat", 9, 12],
    ["the earlier of two equally near occurrences", ["cat abc cat"], "cat", 4, 0],
    ["the occurrence nearest the beginning without a start", ["a cat", "a cat"], "cat", null, 2],
    ["none when the text has gone", ["a dog"], "cat", 2, null],
  ];
  for (const [name, blocks, text, start, expected] of rows) {
    it(name, () => {
      const editor = headlessEditor();
      setDocument(editor, () => blocks.map((block) => $p(block)));
      const found = editor.getEditorState().read(() => {
        const selection = reselectFromSnapshot(lostSnapshot(text, start));
        if (!selection) return null;
        const [from] = selection.getStartEndPoints() ?? [];
        const node = from?.getNode();
        expect(selection.getTextContent()).toBe(text);
        return $isTextNode(node) && from ? flatOffsetOf($flatText(), node, from.offset) : undefined;
      });
      expect(found).toBe(expected);
    });
  }
});

/** Selects [from, to) of the first text run holding `text`. */
function $selectIn(text: string, from: number, to: number) {
  const run = $getRoot()
    .getAllTextNodes()
    .find((node) => node.getTextContent().includes(text));
  if (!run) throw new Error(`no run with "${text}"`);
  const at = run.getTextContent().indexOf(text);
  run.select(at + from, at + to);
}

function shape(build: () => LexicalNode[]) {
  const editor = headlessEditor();
  setDocument(editor, build);
  return documentShape(editor);
}

describe("applying a suggestion", () => {
  const rows: {
    name: string;
    before: () => LexicalNode[];
    select: () => void;
    meanwhile?: () => void;
    suggestion: string;
    applied: boolean;
    after: () => LexicalNode[];
  }[] = [
    {
      name: "replaces the selection after text was typed in another paragraph",
      before: () => [$p("It rained. The sea was very grey indeed.")],
      select: () => $selectIn("The sea", 0, 29),
      meanwhile: () => void $getRoot().append($p("More words.")),
      suggestion: "The sea was grey.",
      applied: true,
      after: () => [$p("It rained. The sea was grey."), $p("More words.")],
    },
    {
      name: "replaces the sentence at the place it was moved to",
      before: () => [$p("A gull cried. The sea was grey.")],
      select: () => $selectIn("The sea", 0, 17),
      meanwhile: () => void $getRoot().clear().append($p("A gull cried."), $p("Later: The sea was grey.")),
      suggestion: "The sea shone.",
      applied: true,
      after: () => [$p("A gull cried."), $p("Later: The sea shone.")],
    },
    {
      name: "keeps the spaces at the selection's ends",
      before: () => [$p("One. Two. Three.")],
      select: () => $selectIn("One.", 4, 10),
      suggestion: "Deux.",
      applied: true,
      after: () => [$p("One. Deux. Three.")],
    },
    {
      name: "typed over a formatted run, the suggestion takes the selection's start format",
      before: () => [$p("Say ", $run("hello there", "bold"), " now")],
      select: () => $selectIn("hello there", 0, 11),
      suggestion: "hi",
      applied: true,
      after: () => [$p("Say ", $run("hi", "bold"), " now")],
    },
    {
      name: "a blank line in the suggestion starts a new paragraph",
      before: () => [$p("Before. Old text. After.")],
      select: () => $selectIn("Old text.", 0, 9),
      suggestion: "New start.\n\nNew end.",
      applied: true,
      after: () => [$p("Before. New start."), $p("New end. After.")],
    },
    {
      name: "changes nothing when the selected text has gone",
      before: () => [$p("The sea was grey.")],
      select: () => $selectIn("The sea", 4, 7),
      meanwhile: () => void $getRoot().clear().append($p("All blue.")),
      suggestion: "ocean",
      applied: false,
      after: () => [$p("All blue.")],
    },
  ];
  for (const row of rows) {
    it(row.name, () => {
      const editor = headlessEditor();
      setDocument(editor, row.before);
      let snapshot: SelectionSnapshot | null = null;
      editor.update(
        () => {
          row.select();
          const selection = $getSelection();
          if ($isRangeSelection(selection)) snapshot = takeSelectionSnapshot(selection);
        },
        { discrete: true },
      );
      if (row.meanwhile) editor.update(row.meanwhile, { discrete: true });
      if (!snapshot) throw new Error("no snapshot");

      expect(applySuggestion(editor, snapshot, row.suggestion)).toBe(row.applied);
      expect(documentShape(editor)).toEqual(shape(row.after));
    });
  }
});

describe("asking for a suggestion", () => {
  let bridge: FakeBridge;
  let answer: unknown;
  beforeEach(() => {
    answer = "";
    bridge = installFakeBridge((cmd) => (cmd === "get_ai_suggestion" ? answer : null));
    useSessionStore.setState({ token: "tok-1" });
    useChatStore.setState({ selectedModel: "vorlith-house" });
  });
  afterEach(() => {
    bridge.uninstall();
    useSessionStore.setState({ token: null });
  });

  it("sends the trimmed selection, the instruction, the chat model and the document's text", async () => {
    useEditorStore.setState({ content: "# One\n\nThe sea.\n\n" });
    answer = "  The ocean.\n";
    const target = { chapterId: "ch-1", projectPath: "/books/p" };
    expect(await requestSuggestion(target, "The sea.", askAiInstruction("  Make it bigger "))).toBe(
      "The ocean.",
    );
    expect(bridge.calls.map((call) => [call.cmd, call.args])).toEqual([
      [
        "get_ai_suggestion",
        {
          chapterId: "ch-1",
          projectPath: "/books/p",
          selection: "The sea.",
          prompt: "Make it bigger\n\nReturn only the revised passage for the selection, with no preamble.",
          apiKey: "tok-1",
          model: "vorlith-house",
          chapterContent: "# One\n\nThe sea.\n\n",
        },
      ],
    ]);
  });

  it("gives the selection back for a blank answer and sends a blank document as null", async () => {
    useEditorStore.setState({ content: " \n" });
    answer = " \n ";
    expect(await requestSuggestion({ chapterId: "c", projectPath: "/p" }, "Keep me.", "Tighten")).toBe(
      "Keep me.",
    );
    expect(bridge.calls[0]?.args.chapterContent).toBeNull();
  });

  it("fails before sending anything without a session", async () => {
    useSessionStore.setState({ token: null });
    await expect(requestSuggestion({ chapterId: "c", projectPath: "/p" }, "x", "y")).rejects.toMatchObject({
      code: "NOT_LOGGED_IN",
    });
    expect(bridge.calls).toEqual([]);
  });
});
