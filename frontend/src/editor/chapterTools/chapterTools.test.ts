// SPDX-License-Identifier: MIT
import { $getNodeByKey, $getRoot, $isTextNode, type LexicalEditor } from "lexical";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import {
  $h,
  $p,
  $sceneBreak,
  documentShape,
  headlessEditor,
  setDocument,
} from "../../../tests/helpers/documents";
import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { aChapter, aProject } from "../../../tests/helpers/records";
import { mergedText, splitChapterAtCursor } from "./chapterTools";
import { $collectOutline } from "./outline";
import { runSplit } from "./useChapterTools";

let bridge: FakeBridge;
let createFails: boolean;
const chapters = [
  aChapter({ id: "a" }),
  aChapter({ id: "b", order_index: 1 }),
  aChapter({ id: "c", order_index: 2 }),
];

beforeEach(() => {
  createFails = false;
  bridge = installFakeBridge((cmd, args) => {
    if (cmd === "create_chapter_with_content") {
      if (createFails) throw new Error("disk full");
      return aChapter({ id: "new", title: args.title as string, order_index: 3 });
    }
    if (cmd === "get_chapters") return useProjectStore.getState().chapters;
    return null;
  });
  useProjectStore.setState({
    currentProject: aProject(),
    chapters,
    activeChapterId: "b",
    activeSceneId: null,
  });
});

afterEach(() => {
  bridge.uninstall();
});

/** An editor over the paragraphs "One", "Two", "Three four" with the selection from `anchor` to `focus`. */
function editorWithSelection(anchor: [number, number], focus: [number, number]): LexicalEditor {
  const editor = headlessEditor();
  setDocument(editor, () => [$p("One"), $p("Two"), $p("Three four")]);
  editor.update(
    () => {
      const runs = $getRoot().getAllTextNodes();
      const [start, end] = [runs[anchor[0]], runs[focus[0]]];
      if (!$isTextNode(start) || !$isTextNode(end)) throw new Error("no such run");
      const selection = start.select(anchor[1], anchor[1]);
      selection.focus.set(end.getKey(), focus[1], "text");
    },
    { discrete: true },
  );
  return editor;
}

const texts = (editor: LexicalEditor) => documentShape(editor).map((block) => JSON.stringify(block.children));
const callsOf = (cmd: string) => bridge.calls.filter((call) => call.cmd === cmd);

describe("the chapter outline", () => {
  it("lists the headings and the scenes after a break with their first eight words", () => {
    const editor = headlessEditor();
    setDocument(editor, () => [
      $h(1, "Harbour"),
      $p("Before the break."),
      $h(2, "Night"),
      $sceneBreak(),
      $p("  "),
      $p("The lamps were lit one by one along the quay."),
    ]);
    const items = editor.getEditorState().read(() =>
      $collectOutline().map(({ kind, level, label, sceneNumber, target }) => {
        const targetText = $getNodeByKey(target)?.getTextContent();
        return { kind, level, label, sceneNumber, targetText };
      }),
    );
    expect(items).toEqual([
      { kind: "heading", level: 1, label: "Harbour", sceneNumber: 0, targetText: "Harbour" },
      { kind: "heading", level: 2, label: "Night", sceneNumber: 0, targetText: "Night" },
      {
        kind: "scene",
        level: 0,
        label: "The lamps were lit one by one along",
        sceneNumber: 2,
        targetText: "The lamps were lit one by one along the quay.",
      },
    ]);
  });
});

describe("splitting a chapter", () => {
  it("refuses a caret at the very start with the message and changes nothing", async () => {
    const editor = editorWithSelection([0, 0], [0, 0]);
    const before = texts(editor);
    await runSplit(editor);
    const message = bridge.calls.find((call) => call.cmd.includes("dialog"));
    expect(message?.args.message).toBe("Place the cursor after the first paragraph to split the chapter.");
    expect(texts(editor)).toEqual(before);
    expect(callsOf("create_chapter_with_content")).toEqual([]);
  });

  it.each([
    {
      name: "a caret inside the third paragraph",
      anchor: [2, 6] as [number, number],
      focus: [2, 6] as [number, number],
      kept: ["One", "Two", "Three "],
      moved: "four",
    },
    {
      name: "a selection, at its focus end",
      anchor: [2, 3] as [number, number],
      focus: [1, 1] as [number, number],
      kept: ["One", "T"],
      moved: "wo\n\nThree four",
    },
  ])("moves the text from $name into a new chapter right after the open one", async (split) => {
    const editor = editorWithSelection(split.anchor, split.focus);
    expect(await splitChapterAtCursor(editor, "Chapter b (continued)")).toBe("new");
    const [created] = callsOf("create_chapter_with_content");
    expect(created?.args).toMatchObject({ title: "Chapter b (continued)", parentId: null });
    expect(String(created?.args.content).trimEnd()).toBe(split.moved);
    expect(
      editor.getEditorState().read(() =>
        $getRoot()
          .getChildren()
          .map((block) => block.getTextContent()),
      ),
    ).toEqual(split.kept);
    expect(callsOf("reorder_chapters")[0]?.args.chapterIds).toEqual(["a", "b", "new", "c"]);
  });

  it("leaves the chapter unchanged when the new chapter cannot be created", async () => {
    createFails = true;
    const editor = editorWithSelection([2, 6], [2, 6]);
    const before = texts(editor);
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await runSplit(editor);
    expect(logged).toHaveBeenCalledWith("Split chapter failed:", expect.any(Error));
    const message = bridge.calls.find((call) => call.cmd.includes("dialog"));
    expect(message?.args.message).toBe("That didn't work: disk full");
    expect(texts(editor)).toEqual(before);
    expect(callsOf("reorder_chapters")).toEqual([]);
  });
});

describe("merging chapters", () => {
  it("joins the texts around a scene break without the whitespace between them", () => {
    expect(mergedText("# One\n\nend.\n\n  ", "\n\n# Two\n\nstart")).toBe(
      "# One\n\nend.\n\n* * *\n\n# Two\n\nstart",
    );
  });
});
