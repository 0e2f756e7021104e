// SPDX-License-Identifier: MIT
import { LexicalComposer } from "@lexical/react/LexicalComposer";
import { ContentEditable } from "@lexical/react/LexicalContentEditable";
import { LexicalErrorBoundary } from "@lexical/react/LexicalErrorBoundary";
import { EditorRefPlugin } from "@lexical/react/LexicalEditorRefPlugin";
import { RichTextPlugin } from "@lexical/react/LexicalRichTextPlugin";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isRangeSelection,
  type LexicalEditor,
  type LexicalNode,
  type TextNode,
} from "lexical";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import "@/i18n";
import { PersonalDictionary } from "@/checking/personalDictionary";
import type { CheckError, SpellcheckRequest } from "@/records/findings";
import { defaultPreferences, usePreferencesStore } from "@/stores/preferencesStore";
import { useProblemsStore } from "@/stores/problemsStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeDesktop, type FakeDesktop } from "../../../tests/helpers/fakeDesktop";
import { installFakeHighlights, type FakeHighlights } from "../../../tests/helpers/fakeHighlights";
import { FakeSpellWorker } from "../../../tests/helpers/fakeSpellWorker";
import { aProject } from "../../../tests/helpers/records";
import { EDITOR_NODES } from "../editorNodes";
import { CheckMarkMenu, menuPlacement, shownSuggestion, type OpenMenu } from "./CheckMarkMenu";
import { CheckMarksPlugin } from "./CheckMarksPlugin";

const project = aProject();

let worker: FakeSpellWorker;
let desktop: FakeDesktop;
let written: unknown[];
let highlights: FakeHighlights;
const editorRef: { current: LexicalEditor | null } = { current: null };

beforeEach(() => {
  window.localStorage.clear();
  worker = new FakeSpellWorker();
  written = [];
  highlights = installFakeHighlights();
  usePreferencesStore.setState({ ...defaultPreferences(), advancedGrammarEnabled: false });
  useProjectStore.setState({ currentProject: project });
  desktop = installFakeDesktop((cmd, args) => {
    if (cmd === "set_preference") written.push(args);
    // The planning lists the story names come from.
    return cmd.startsWith("get_") ? [] : null;
  });
});

afterEach(() => {
  desktop.uninstall();
  highlights.uninstall();
});

/** An editor with one paragraph of `runs` (the text of a plain run each, unless a node is given). */
function renderEditor(...runs: (string | (() => LexicalNode))[]) {
  render(
    <LexicalComposer
      initialConfig={{
        namespace: "test",
        nodes: EDITOR_NODES,
        onError: (error) => {
          throw error;
        },
        editorState: () =>
          $getRoot().append(
            $createParagraphNode().append(
              ...runs.map((run) => (typeof run === "string" ? $createTextNode(run) : run())),
            ),
          ),
      }}
    >
      <RichTextPlugin
        contentEditable={<ContentEditable className="editor-input" />}
        ErrorBoundary={LexicalErrorBoundary}
      />
      <CheckMarksPlugin startWorker={() => worker} />
      <EditorRefPlugin editorRef={editorRef} />
    </LexicalComposer>,
  );
}

const editorText = () => document.querySelector(".editor-input")?.textContent;

async function answerCheck(findings: (text: string) => CheckError[]) {
  const check = await waitFor(() => worker.check());
  act(() => worker.answer({ id: check.id, errors: findings(check.text) }));
}

const teh = (text: string): CheckError[] => {
  const start = text.indexOf("teh");
  return [{ type: "spelling", word: "teh", start, end: start + 3, suggestions: [] }];
};

const passive = (text: string): CheckError[] => {
  const start = text.indexOf("was seen");
  return [
    {
      type: "grammar",
      text: "was seen",
      start,
      end: start + 8,
      suggestions: ["saw"],
      ruleId: "passive",
      confidence: "low",
    },
  ];
};

/** Right-clicks the drawn `word` once it is marked as `kind`. */
async function rightClick(kind: string, word: string) {
  await waitFor(() => expect(highlights.texts(kind)).toContain(word));
  highlights.pointAt(word, 40, 50);
  fireEvent.contextMenu(document.querySelector(".editor-input") as Element, { clientX: 40, clientY: 50 });
}

describe("the marks over the text and their menu", () => {
  it("draws a spelling mark, looks its suggestions up on a right click and replaces it with one", async () => {
    renderEditor("I saw teh cat.");
    await answerCheck(teh);
    await rightClick("spelling", "teh");
    expect(document.querySelector(".editor-input")?.innerHTML).not.toMatch(/data-error-type|spelling/);
    expect(useProblemsStore.getState().errors).toHaveLength(1);

    expect(screen.getByText("Misspelled word")).toBeTruthy();
    expect(screen.getByText("Finding suggestions…")).toBeTruthy();
    const suggest = worker.posted.at(-1) as SpellcheckRequest & { word: string };
    expect(suggest).toMatchObject({ kind: "suggest", word: "teh", locale: "en-US" });
    act(() => worker.answer({ id: suggest.id, suggestions: ["the", " "] }));
    expect(await screen.findByRole("menuitem", { name: "→ ␣" })).toBeTruthy();
    fireEvent.click(screen.getByRole("menuitem", { name: "→ the" }));
    await waitFor(() => expect(editorText()).toBe("I saw the cat."));
    expect(screen.queryByTestId("check-mark-menu")).toBeNull();
    expect(highlights.texts("spelling")).toEqual([]);
  });

  it("opens no menu for a right click beside the marks, leaving the engine's own", async () => {
    renderEditor("I saw teh cat.");
    await answerCheck(teh);
    await waitFor(() => expect(highlights.texts("spelling")).toEqual(["teh"]));
    highlights.pointAt("cat", 40, 50);
    const shown = fireEvent.contextMenu(document.querySelector(".editor-input") as Element, {
      clientX: 40,
      clientY: 50,
    });
    expect(shown).toBe(true);
    expect(screen.queryByTestId("check-mark-menu")).toBeNull();
  });

  it("redraws the marks where an edit before them moved them, and drops the one edited", async () => {
    renderEditor("I saw teh cat and teh dog.");
    await answerCheck((text) => [
      ...teh(text),
      ...teh(text).map((found) => ({ ...found, start: 18, end: 21 })),
    ]);
    await waitFor(() => expect(highlights.texts("spelling")).toEqual(["teh", "teh"]));
    const typeAt = (offset: number, typed: string) =>
      act(() =>
        editorRef.current?.update(
          () => {
            $getRoot().getFirstDescendant<TextNode>()?.select(offset, offset);
            const selection = $getSelection();
            if ($isRangeSelection(selection)) selection.insertText(typed);
          },
          { discrete: true },
        ),
      );
    typeAt(0, "Then ");
    expect(highlights.texts("spelling")).toEqual(["teh", "teh"]);
    typeAt(13, "x");
    expect(editorText()).toBe("Then I saw texh cat and teh dog.");
    expect(highlights.texts("spelling")).toEqual(["teh"]);
  });

  it("keeps the drawn marks of the runs an edit left alone, and moves their offsets with the text", async () => {
    renderEditor("Typed here. ", () => $createTextNode("teh").toggleFormat("bold"), " and teh.");
    await answerCheck((text) =>
      [text.indexOf("teh"), text.lastIndexOf("teh")].map((start) => ({
        type: "spelling" as const,
        word: "teh",
        start,
        end: start + 3,
        suggestions: ["the"],
      })),
    );
    await waitFor(() => expect(highlights.texts("spelling")).toEqual(["teh", "teh"]));
    const drawn = [...(CSS.highlights.get("spelling") ?? [])];
    act(() =>
      editorRef.current?.update(
        () => {
          $getRoot().getFirstDescendant<TextNode>()?.select(0, 0);
          const selection = $getSelection();
          if ($isRangeSelection(selection)) selection.insertText("More ");
        },
        { discrete: true },
      ),
    );
    expect([...(CSS.highlights.get("spelling") ?? [])]).toEqual(drawn);
    await rightClick("spelling", "teh");
    fireEvent.click(screen.getByRole("menuitem", { name: "→ the" }));
    await waitFor(() => expect(editorText()).toBe("More Typed here. the and teh."));
  });

  it("draws a finding from a bold run into a plain one only over the bold run", async () => {
    renderEditor(() => $createTextNode("I saw te").toggleFormat("bold"), "h cat.");
    await answerCheck(teh);
    await waitFor(() => expect(highlights.texts("spelling")).toEqual(["te"]));
  });

  it("adds a word to the open project's dictionary and unmarks it", async () => {
    renderEditor("I saw teh cat.");
    await answerCheck(teh);
    await rightClick("spelling", "teh");
    fireEvent.click(screen.getByRole("menuitem", { name: "Add to dictionary" }));
    expect(PersonalDictionary.list(project.id, "en-US")).toEqual(["teh"]);
    expect(highlights.texts("spelling")).toEqual([]);
    // The dictionary's change re-checks with the word among the extra words.
    await waitFor(() =>
      expect(worker.posted.at(-1)).toMatchObject({ kind: "check", options: { extraWords: ["teh"] } }),
    );
  });

  it("turns a grammar rule off and stores the list; Escape closes the menu", async () => {
    renderEditor("It was seen.");
    await answerCheck(passive);
    // A finding of low confidence is drawn as a style mark.
    await rightClick("style", "was seen");
    expect(highlights.texts("grammar")).toEqual([]);
    expect(screen.getByText("Grammar")).toBeTruthy();
    expect(screen.queryByRole("menuitem", { name: "Ignore all in this session" })).toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByTestId("check-mark-menu")).toBeNull();

    await rightClick("style", "was seen");
    fireEvent.click(screen.getByRole("menuitem", { name: "Turn off this rule" }));
    expect(usePreferencesStore.getState().ignoredGrammarRules).toEqual(["passive"]);
    await waitFor(() =>
      expect(written).toContainEqual(
        expect.objectContaining({ key: "ignoredGrammarRules", value: '["passive"]' }),
      ),
    );
  });
});

describe("the menu", () => {
  const menu: OpenMenu = {
    markId: 1,
    finding: {
      type: "grammar",
      start: 0,
      end: 8,
      text: "was seen",
      suggestions: [],
      ruleId: "passive",
      explanation: "Passive voice.",
    },
    word: "was seen",
    ignoreKey: "k",
    x: 0,
    y: 0,
    suggestions: [],
  };
  const none = () => undefined;
  const actions = {
    replace: none,
    ignore: none,
    ignoreAll: none,
    addToDictionary: none,
    turnOffRule: none,
    close: none,
  };

  it.each([
    [2, "Turn off this rule"],
    [3, "Ignored 3 times — turn off this rule"],
  ])("after %i Ignores of the rule offers %s", (count, label) => {
    render(<CheckMarkMenu menu={menu} ignoreCount={count} actions={actions} />);
    expect(screen.getByRole("menuitem", { name: label })).toBeTruthy();
  });

  it.each([
    ["fits at the pointer", { x: 100, y: 100 }, { top: 100, left: 100 }],
    ["opens above the pointer near the bottom", { x: 100, y: 700 }, { top: 490, left: 100 }],
    ["shifts left to stay inside the right edge", { x: 950, y: 100 }, { top: 100, left: 690 }],
    ["never starts nearer than 10 px to the left", { x: 2, y: 100 }, { top: 100, left: 10 }],
  ])("%s", (_, pointer, place) => {
    expect(menuPlacement(pointer, { width: 300, height: 200 }, { width: 1000, height: 800 })).toEqual(place);
  });

  it("shows a suggestion of one space as ␣", () => {
    expect([" ", "the"].map(shownSuggestion)).toEqual(["\u2423", "the"]);
  });
});
