// SPDX-License-Identifier: MIT
import { LexicalComposer } from "@lexical/react/LexicalComposer";
import { ContentEditable } from "@lexical/react/LexicalContentEditable";
import { LexicalErrorBoundary } from "@lexical/react/LexicalErrorBoundary";
import { RichTextPlugin } from "@lexical/react/LexicalRichTextPlugin";
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { $createParagraphNode, $createTextNode, $getRoot } from "lexical";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import "@/i18n";
import { PersonalDictionary } from "@/checking/personalDictionary";
import type { CheckError, SpellcheckRequest } from "@/records/findings";
import { defaultPreferences, usePreferencesStore } from "@/stores/preferencesStore";
import { useProblemsStore } from "@/stores/problemsStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeDesktop, type FakeDesktop } from "../../../tests/helpers/fakeDesktop";
import { FakeSpellWorker } from "../../../tests/helpers/fakeSpellWorker";
import { aProject } from "../../../tests/helpers/records";
import { EDITOR_NODES } from "../editorNodes";
import { CheckMarkMenu, menuPlacement, shownSuggestion, type OpenMenu } from "./CheckMarkMenu";
import { CheckMarksPlugin } from "./CheckMarksPlugin";

const project = aProject();

let worker: FakeSpellWorker;
let desktop: FakeDesktop;
let written: unknown[];

beforeEach(() => {
  window.localStorage.clear();
  worker = new FakeSpellWorker();
  written = [];
  usePreferencesStore.setState({ ...defaultPreferences(), advancedGrammarEnabled: false });
  useProjectStore.setState({ currentProject: project });
  desktop = installFakeDesktop((cmd, args) => {
    if (cmd === "set_preference") written.push(args);
    // The planning lists the story names come from.
    return cmd.startsWith("get_") ? [] : null;
  });
});

afterEach(() => desktop.uninstall());

function renderEditor(text: string) {
  render(
    <LexicalComposer
      initialConfig={{
        namespace: "test",
        nodes: EDITOR_NODES,
        onError: (error) => {
          throw error;
        },
        editorState: () => $getRoot().append($createParagraphNode().append($createTextNode(text))),
      }}
    >
      <RichTextPlugin
        contentEditable={<ContentEditable className="editor-input" />}
        ErrorBoundary={LexicalErrorBoundary}
      />
      <CheckMarksPlugin startWorker={() => worker} />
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

async function rightClick(selector: string) {
  const mark = await waitFor(() => {
    const found = document.querySelector(selector);
    if (!found) throw new Error(`no ${selector}`);
    return found;
  });
  fireEvent.contextMenu(mark, { clientX: 40, clientY: 50 });
  return mark;
}

describe("the marks in the page and their menu", () => {
  it("draws a spelling mark, looks its suggestions up on a right click and replaces it with one", async () => {
    renderEditor("I saw teh cat.");
    await answerCheck(teh);
    const mark = await rightClick(".spelling-error");
    expect(mark.getAttribute("data-error-type")).toBe("spelling");
    expect(mark.getAttribute("data-suggestions")).toBe("[]");
    expect(mark.hasAttribute("data-rule-id")).toBe(false);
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
  });

  it("adds a word to the open project's dictionary and unmarks it", async () => {
    renderEditor("I saw teh cat.");
    await answerCheck(teh);
    await rightClick(".spelling-error");
    fireEvent.click(screen.getByRole("menuitem", { name: "Add to dictionary" }));
    expect(PersonalDictionary.list(project.id, "en-US")).toEqual(["teh"]);
    expect(document.querySelector(".spelling-error")).toBeNull();
    // The dictionary's change re-checks with the word among the extra words.
    await waitFor(() =>
      expect(worker.posted.at(-1)).toMatchObject({ kind: "check", options: { extraWords: ["teh"] } }),
    );
  });

  it("turns a grammar rule off and stores the list; Escape closes the menu", async () => {
    renderEditor("It was seen.");
    await answerCheck(passive);
    const mark = await rightClick(".grammar-error");
    expect(mark.getAttribute("data-confidence")).toBe("low");
    expect(mark.getAttribute("data-rule-id")).toBe("passive");
    expect(screen.queryByRole("menuitem", { name: "Ignore all in this session" })).toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByTestId("check-mark-menu")).toBeNull();

    await rightClick(".grammar-error");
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
    markKey: "1",
    finding: { errorType: "grammar", suggestions: [], ruleId: "passive", explanation: "Passive voice." },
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
