// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { $getRoot, type LexicalEditor } from "lexical";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";
import "@/i18n";
import { useDemoStore } from "@/demo/demoStore";
import { currentStory } from "@/demo/story";
import { useEditorSelectionStore } from "@/stores/editorSelectionStore";
import { useChatStore } from "@/stores/chatStore";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";
import { defaultPreferences, usePreferencesStore } from "@/stores/preferencesStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import type { EditorDocument } from "./editorDocument";
import { parseLineEditAnswer } from "./lineEdit/lineEditAnswer";
import { EditorView } from "./EditorView";
import { $caretFlatOffset } from "./viewMemory";

const FILES: Record<string, string> = {
  "chapters/a.md": "# Alpha\n\nThe first paragraph.\n\nThe second paragraph.\n\n",
  "chapters/b.md": "# Beta\n\nAnother chapter.\n\n",
  "scenes/s.md": "# Dawn\n\nThe scene text.\n\n",
};

function chapter(id: string): EditorDocument {
  return {
    projectPath: "/books/novel.manuscript",
    chapterId: id,
    chapterTitle: id,
    chapterStatus: null,
    chapterFilePath: `chapters/${id}.md`,
    scene: null,
  };
}

/** Conditions are awaited this long: a busy machine renders the first editor slowly. */
const WAIT = { timeout: 5000 };
// The story names the checker receives are read from these lists while a chapter is open.
const NAME_LISTS = new Set(["get_characters", "get_locations", "get_world_items"]);

let files: Record<string, string>;
let bridge: FakeBridge;
/** The answer of the next `get_ai_suggestion` call. */
let suggestion: string;
const onClose = vi.fn();
/** The counters the shell hands to the view. */
let triggers: { lineEdit: number; copyEdit: number };

function view(document: EditorDocument | null) {
  return (
    <EditorView
      projectOpen
      document={document}
      onSaved={() => undefined}
      onTitleSaved={() => undefined}
      onClose={onClose}
      focusMode={false}
      triggerLineEdit={triggers.lineEdit}
      triggerCopyEdit={triggers.copyEdit}
    />
  );
}

let rendered: ReturnType<typeof render> | null;

/** Shows `id` in the view (rendering it the first time) and waits until the editor holds the file. */
async function open(id: string, shown = chapter(id)) {
  if (rendered) rendered.rerender(view(shown));
  else rendered = render(view(shown));
  const file = shown.scene ? shown.scene.filePath : shown.chapterFilePath;
  const title = /^# (.*)$/m.exec(files[file] ?? "")?.[1];
  await waitFor(() => expect(document.querySelector(".editor-input h1")?.textContent).toBe(title), WAIT);
  await waitFor(() => expect(useEditorStore.getState().contentChapterId).toBe(id), WAIT);
}

function liveEditor(): LexicalEditor {
  const root = document.querySelector(".editor-input") as
    (HTMLElement & { __lexicalEditor?: LexicalEditor }) | null;
  if (!root?.__lexicalEditor) throw new Error("no editor");
  return root.__lexicalEditor;
}

function element(selector: string): HTMLElement {
  const found = document.querySelector<HTMLElement>(selector);
  if (!found) throw new Error(`nothing matches ${selector}`);
  return found;
}

const scroller = () => element("[data-tour=editor-area]");

/** The text run at `index` in document order. Call inside an update. */
function $textRun(index: number) {
  const run = $getRoot().getAllTextNodes()[index];
  if (!run) throw new Error(`no text run ${index}`);
  return run;
}

function saves() {
  return bridge.calls.filter((call) => call.cmd === "save_chapter_content").map((call) => call.args.content);
}

// jsdom lays nothing out and leaves ranges without boxes; the editor measures the caret's range to scroll
// it into view.
Range.prototype.getBoundingClientRect ??= () => new DOMRect();
// jsdom does not compute isContentEditable; the keys of the writing area ask for it.
Object.defineProperty(HTMLElement.prototype, "isContentEditable", {
  configurable: true,
  get(this: HTMLElement) {
    return this.closest("[contenteditable=true]") !== null;
  },
});

beforeEach(() => {
  files = { ...FILES };
  rendered = null;
  triggers = { lineEdit: 0, copyEdit: 0 };
  suggestion = "";
  bridge = installFakeBridge((cmd, args) => {
    if (cmd === "read_chapter_content") return files[args.filePath as string];
    if (NAME_LISTS.has(cmd)) return [];
    return cmd === "get_ai_suggestion" ? suggestion : null;
  });
  usePreferencesStore.setState(defaultPreferences());
  useEditorStore.setState({ editorMode: "editing" });
  onClose.mockReset();
});

afterEach(() => {
  bridge.uninstall();
});

describe("the editor view", () => {
  it("takes the writer back to the caret and scroll position of a document opened again", async () => {
    await open("a");
    act(() => {
      liveEditor().update(() => $textRun(2).select(4, 4), { discrete: true });
      scroller().scrollTop = 240;
      scroller().dispatchEvent(new Event("scroll"));
    });
    const caret = liveEditor().getEditorState().read($caretFlatOffset);
    expect(caret).toBe("Alpha\n\nThe first paragraph.\n\nThe ".length);

    await open("b");
    act(() => {
      scroller().scrollTop = 0;
    });
    await open("a");
    await waitFor(() => expect(scroller().scrollTop).toBe(240), WAIT);
    expect(liveEditor().getEditorState().read($caretFlatOffset)).toBe(caret);
  });

  it("runs an editor command and saves its stored text at once", async () => {
    await open("a");
    act(() => {
      liveEditor().update(() => $textRun(1).select(4, 4), { discrete: true });
      window.dispatchEvent(
        new CustomEvent("vorlith-editor-command", { detail: { type: "insert", text: "*very* " } }),
      );
    });
    await waitFor(
      () => expect(saves()).toEqual(["# Alpha\n\nThe *very*first paragraph.\n\nThe second paragraph.\n\n"]),
      WAIT,
    );
  });

  it('closes on "editor:close-file" once the edits are saved', async () => {
    await open("a");
    act(() => {
      liveEditor().update(() => $textRun(1).select(0, 0).insertText("Now "), {
        discrete: true,
      });
      window.dispatchEvent(new Event("editor:close-file"));
    });
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1), WAIT);
    expect(saves()).toEqual(["# Alpha\n\nNow The first paragraph.\n\nThe second paragraph.\n\n"]);
  });

  it("locks the open document in viewing mode and unlocks it on leaving that mode", async () => {
    const input = () => element(".editor-input");
    await open("a");
    for (const [mode, editable] of [
      ["viewing", false],
      ["editing", true],
      ["viewing", false],
      ["suggesting", true],
    ] as const) {
      act(() => useEditorStore.getState().setEditorMode(mode));
      expect(liveEditor().isEditable(), mode).toBe(editable);
      expect(input().getAttribute("contenteditable"), mode).toBe(String(editable));
    }
    act(() => useEditorStore.getState().setEditorMode("viewing"));
    await open("b");
    act(() => useEditorStore.getState().setEditorMode("editing"));
    expect(input().getAttribute("contenteditable")).toBe("true");
  });

  it.each([
    ["Shift and minus on a US layout", "_", "Minus", true, 1],
    ["Shift and minus on a German layout", "_", "Slash", true, 1],
    ["a layout reporting the unshifted value", "-", "Minus", true, 1],
    ["minus without Shift", "-", "Minus", false, 0],
  ])("Ctrl with %s inserts the scene breaks it should", async (_keys, key, code, shiftKey, breaks) => {
    await open("b");
    await act(async () => {
      liveEditor().update(() => $textRun(1).select(7, 7), { discrete: true });
      const press = { key, code, ctrlKey: true, shiftKey, bubbles: true, cancelable: true };
      element(".editor-input").dispatchEvent(new KeyboardEvent("keydown", press));
    });
    const types = liveEditor()
      .getEditorState()
      .read(() =>
        $getRoot()
          .getChildren()
          .map((block) => block.getType()),
      );
    expect(types.filter((type) => type === "scene-break")).toHaveLength(breaks);
  });

  it("reads the file again when the reload counter is raised", async () => {
    await open("a");
    files["chapters/a.md"] = "# Alpha\n\nRestored text.\n\n";
    act(() => useEditorStore.getState().forceReload());
    await waitFor(
      () => expect(document.querySelector(".editor-input p")?.textContent).toBe("Restored text."),
      WAIT,
    );
    expect(useEditorStore.getState()).toMatchObject({ content: files["chapters/a.md"], isDirty: false });
  });

  it("sizes the writing column and switches the web view's spell checking from the preferences", async () => {
    await open("a");
    const column = () => element(".editor-container");
    const input = () => element(".editor-input");
    const style = () => element("[data-editor-document]").style;
    expect(column().classList.contains("manuscript-indent")).toBe(false);
    expect(input().getAttribute("spellcheck")).toBe("false");

    act(() => {
      usePreferencesStore.setState({
        editorFontSize: 21,
        editorMeasureWidth: "40em",
        editorLineHeight: 2.2,
        editorParagraphSpacing: 6,
        manuscriptIndent: true,
        spellCheckEnabled: false,
      });
    });
    expect(
      [
        "--editor-font-size",
        "--editor-measure-width",
        "--editor-line-height",
        "--editor-paragraph-spacing",
      ].map((name) => style().getPropertyValue(name)),
    ).toEqual(["21px", "40em", "2.2", "6pt"]);
    expect(column().classList.contains("manuscript-indent")).toBe(true);
    expect(input().getAttribute("spellcheck")).toBe("false");
    act(() => usePreferencesStore.setState({ grammarCheckEnabled: false }));
    expect(input().getAttribute("spellcheck")).toBe("true");
  });
});

describe("selection AI in the editor view", () => {
  const toolbar = () => document.querySelector("[data-selection-ai-toolbar]");
  const review = () => document.querySelector<HTMLElement>("[data-selection-review]");
  const calls = (cmd: string) => bridge.calls.filter((call) => call.cmd === cmd).map((call) => call.args);
  const scene: EditorDocument = {
    ...chapter("a"),
    scene: { id: "s", title: "Dawn", filePath: "scenes/s.md" },
  };

  /** Selects [from, to) of a text run in the focused writing area. */
  function select(run: number, from: number, to: number) {
    act(() => {
      element(".editor-input").focus();
      liveEditor().update(() => $textRun(run).select(from, to), { discrete: true });
    });
  }

  beforeEach(() => useSessionStore.setState({ token: "tok-1" }));
  afterEach(() => useSessionStore.setState({ token: null }));

  it("shows the toolbar over a selection with text, outside editing mode only the store follows", async () => {
    await open("a");
    select(1, 4, 9);
    expect(toolbar()).not.toBeNull();
    select(1, 3, 4);
    expect(toolbar()).toBeNull();
    expect(useEditorSelectionStore.getState()).toMatchObject({ selectedText: "", snapshot: null });

    for (const mode of ["suggesting", "viewing"] as const) {
      act(() => useEditorStore.getState().setEditorMode(mode));
      select(1, 4, 9);
      expect(toolbar(), mode).toBeNull();
      expect(useEditorSelectionStore.getState().selectedText, mode).toBe("first");
      select(1, 0, 0);
    }
  });

  it("shows an empty answer as the selected text on both sides and asks for a revision on applying", async () => {
    await open("a");
    select(1, 3, 19);
    fireEvent.click(screen.getByRole("button", { name: "Tighten" }));
    expect(review()?.dataset.selectionReview).toBe("loading");
    expect(toolbar()).toBeNull();
    await waitFor(() => expect(review()?.dataset.selectionReview).toBe("ready"), WAIT);
    const shown = ["[data-review-before]", "[data-review-suggestion]"].map(
      (part) => element(part).textContent,
    );
    expect(shown).toEqual(["first paragraph", "first paragraph"]);
    expect(calls("get_ai_suggestion")[0]).toMatchObject({ chapterId: "a", selection: "first paragraph" });

    fireEvent.click(screen.getByRole("button", { name: "Apply" }));
    expect(review()).toBeNull();
    expect(calls("create_labeled_revision")).toEqual([
      {
        projectPath: "/books/novel.manuscript",
        chapterId: "a",
        contentSnapshot: FILES["chapters/a.md"],
        changeDescription: "Before selection edit",
      },
    ]);
    expect(document.querySelector(".editor-input")?.textContent).toContain("The first paragraph.");
  });

  it("runs the writer's own instruction from the Ask AI dialog, whose Run waits for a text", async () => {
    await open("a");
    suggestion = "The second line.";
    select(2, 0, 21);
    fireEvent.click(screen.getByRole("button", { name: "Ask AI" }));
    const ask = screen.getByRole("dialog", { name: "Ask AI about selection" });
    const run = () => screen.getByRole("button", { name: "Run" });
    expect(run()).toHaveProperty("disabled", true);
    fireEvent.change(screen.getByPlaceholderText("e.g., Make this more tense and shorten the sentences"), {
      target: { value: "  Say it plainly " },
    });
    fireEvent.click(run());
    await waitFor(() => expect(review()?.dataset.selectionReview).toBe("ready"), WAIT);
    expect(ask.isConnected).toBe(false);
    expect(review()?.textContent).toContain("Ask AI");
    expect(calls("get_ai_suggestion")[0]).toMatchObject({
      selection: "The second paragraph.",
      prompt: "Say it plainly\n\nReturn only the revised passage for the selection, with no preamble.",
    });
  });

  it("applies a scene's edit without a revision, asking with the scene's chapter", async () => {
    await open("s", scene);
    suggestion = "  The closing text. ";
    select(1, 0, 15);
    fireEvent.click(screen.getByRole("button", { name: "Rephrase" }));
    await waitFor(() => expect(review()?.dataset.selectionReview).toBe("ready"), WAIT);
    expect(element("[data-review-suggestion]").textContent).toBe("The closing text.");

    fireEvent.click(screen.getByRole("button", { name: "Apply" }));
    await waitFor(
      () =>
        expect(calls("save_scene_content").map((args) => args.content)).toEqual([
          "# Dawn\n\nThe closing text.\n\n",
        ]),
      WAIT,
    );
    expect(calls("get_ai_suggestion")[0]).toMatchObject({ chapterId: "a", selection: "The scene text." });
    expect(calls("create_labeled_revision")).toEqual([]);
  });
});

describe("the line and copy edit counters", () => {
  const messages = () =>
    bridge.calls.filter((call) => call.cmd === "plugin:dialog|message").map((call) => call.args.message);
  const dialogNamed = (name: string) => screen.queryByRole("dialog", { name });

  afterEach(() => {
    useSessionStore.setState({ token: null });
    useChatStore.setState({ authorBlueprint: null });
    useDemoStore.setState({ playbackSpeed: 1 });
    useDemoStore.getState().stopDemo();
    useProjectStore.setState({ currentProject: null });
  });

  function raise(change: Partial<typeof triggers>, shown: EditorDocument | null = chapter("a")) {
    triggers = { ...triggers, ...change };
    act(() => rendered?.rerender(view(shown)));
  }

  it("each increase opens its dialog once; a view that mounts again answers only a new one", async () => {
    await open("a");
    raise({ copyEdit: 1 });
    expect(dialogNamed("Copy Edit - Chapter")).not.toBeNull();
    fireEvent.click(element("[data-dialog-dismiss]"));
    expect(dialogNamed("Copy Edit - Chapter")).toBeNull();

    rendered?.unmount();
    rendered = null;
    await open("a");
    expect(dialogNamed("Copy Edit - Chapter")).toBeNull();
    raise({ copyEdit: 2 });
    expect(dialogNamed("Copy Edit - Chapter")).not.toBeNull();
  });

  it("without a selection or a chapter, the writer is told what to do first", async () => {
    await open("a");
    window.getSelection()?.removeAllRanges();
    raise({ lineEdit: 1 });
    raise({ copyEdit: 1 }, null);
    await waitFor(
      () =>
        expect(messages()).toEqual(["Select some text to edit first.", "Open a chapter to run a copy edit."]),
      WAIT,
    );
    expect(dialogNamed("Line Editing")).toBeNull();
    expect(dialogNamed("Copy Edit - Chapter")).toBeNull();
  });

  it("while a demo runs, a line edit without a selection works on the demo's sample with its answer", async () => {
    await open("a");
    window.getSelection()?.removeAllRanges();
    useProjectStore.setState({ currentProject: aProject() });
    useDemoStore.setState({ playbackSpeed: 4 });
    useDemoStore.getState().startDemo("line-edit", [], currentStory());
    raise({ lineEdit: 1 });
    const cards = parseLineEditAnswer(currentStory().lineEditResponse);
    await waitFor(
      () => expect(document.querySelectorAll("[data-line-edit-card]")).toHaveLength(cards.length),
      WAIT,
    );
    expect(
      [...document.querySelectorAll("[data-line-edit-original]")].map((card) => card.textContent),
    ).toEqual(cards.map((card) => card.original));
    expect(messages()).toEqual([]);
    expect(bridge.calls.filter((call) => call.cmd === "line_edit")).toEqual([]);
  });

  it("the blueprint switch regenerates the results only when the writer agrees", async () => {
    const askAnswers = ["No", "Yes"];
    bridge.uninstall();
    bridge = installFakeBridge((cmd, args) => {
      if (cmd === "read_chapter_content") return files[args.filePath as string];
      if (cmd === "plugin:dialog|message") return askAnswers.shift();
      if (NAME_LISTS.has(cmd)) return [];
      if (cmd !== "line_edit") return null;
      const edits = [{ original: "first", rewrite: "opening", why: "Fresher" }];
      return {
        message: JSON.stringify({ edits }),
        tokens_used: 5,
        cost_usd: 0.001,
        model: "m1",
        chat_id: "",
      };
    });
    useSessionStore.setState({ token: "tok-1" });
    useProjectStore.setState({ currentProject: aProject({ path: "/books/novel.manuscript" }) });
    useChatStore.setState({ authorBlueprint: "Short sentences." });
    const lineEdits = () => bridge.calls.filter((call) => call.cmd === "line_edit").map((call) => call.args);
    await open("a");
    act(() => {
      element(".editor-input").focus();
      liveEditor().update(() => $textRun(1).select(4, 9), { discrete: true });
    });
    raise({ lineEdit: 1 });
    await screen.findByText("opening", undefined, WAIT);
    expect(lineEdits()[0]).toMatchObject({
      text: "first",
      contextParagraph: "The first paragraph.",
      includeAuthorBlueprint: false,
      jsonFormat: true,
      userInstruction: null,
    });

    const blueprint = screen.getByRole("checkbox", { name: /Use Author Blueprint/ });
    fireEvent.click(blueprint);
    await waitFor(() => expect(askAnswers).toEqual(["Yes"]), WAIT);
    expect((blueprint as HTMLInputElement).checked).toBe(false);
    fireEvent.click(blueprint);
    await screen.findByText("Generated with Author Blueprint (voice-preserving edits)", undefined, WAIT);
    expect(lineEdits().map((args) => args.includeAuthorBlueprint)).toEqual([false, true]);
  });
});
