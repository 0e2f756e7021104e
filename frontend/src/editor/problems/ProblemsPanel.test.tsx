// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { $getSelection, createEditor, type LexicalEditor } from "lexical";
import { createRef } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import type { CheckError } from "@/records/findings";
import { useProblemsStore } from "@/stores/problemsStore";

import { $p, $run, setDocument } from "../../../tests/helpers/documents";
import { EDITOR_NODES } from "../editorNodes";
import { goToFinding } from "./goToFinding";
import { ProblemsPanel } from "./ProblemsPanel";

const FINDINGS: CheckError[] = [
  { type: "spelling", word: "teh", start: 6, end: 9, suggestions: ["the"] },
  { type: "grammar", text: "was seen", start: 14, end: 22, suggestions: [], explanation: "" },
  {
    type: "grammar",
    text: "very unique",
    start: 30,
    end: 41,
    suggestions: ["unique"],
    explanation: "Unique needs no very.",
  },
];

function renderPanel() {
  render(<ProblemsPanel editorRef={createRef<LexicalEditor>()} />);
}

const line = () => screen.getByTestId("problems-line").textContent;
const pressF8 = () => fireEvent.keyDown(window, { key: "F8" });

beforeEach(() => useProblemsStore.getState().setErrors([]));

describe("ProblemsPanel", () => {
  it("opens from its count and steps through the findings cyclically both ways", () => {
    useProblemsStore.getState().setErrors(FINDINGS);
    renderPanel();
    fireEvent.click(screen.getByRole("button", { name: "Problems (3)" }));
    expect(line()).toBe("Spelling: teh \u2192 the");
    fireEvent.click(screen.getByTitle("Previous problem"));
    expect(line()).toBe("Grammar: Unique needs no very. \u2192 unique");
    fireEvent.click(screen.getByTitle("Next problem"));
    fireEvent.click(screen.getByTitle("Next problem"));
    // An empty explanation shows the flagged text.
    expect(line()).toBe("Grammar: was seen");
  });

  it("F8 opens the panel and advances, wrapping from the last finding to the first", () => {
    useProblemsStore.getState().setErrors(FINDINGS);
    useProblemsStore.getState().setActiveErrorIndex(2);
    renderPanel();
    const event = new KeyboardEvent("keydown", { key: "F8", cancelable: true });
    act(() => void window.dispatchEvent(event));
    expect(event.defaultPrevented).toBe(true);
    expect(screen.getByTestId("problems-panel")).toBeTruthy();
    expect(useProblemsStore.getState().activeErrorIndex).toBe(0);
    pressF8();
    expect(line()).toBe("Grammar: was seen");
  });

  it("F8 without findings does nothing, and the open panel says there are none", () => {
    renderPanel();
    const event = new KeyboardEvent("keydown", { key: "F8", cancelable: true });
    window.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(false);
    expect(screen.queryByTestId("problems-panel")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Problems (0)" }));
    expect(screen.getByText("No issues in this chapter.")).toBeTruthy();
  });

  it("sends the whole-manuscript check as a window event", () => {
    const heard = vi.fn();
    window.addEventListener("editor:check-manuscript", heard);
    renderPanel();
    fireEvent.click(screen.getByTestId("problems-toggle"));
    fireEvent.click(screen.getByRole("button", { name: "Whole manuscript…" }));
    window.removeEventListener("editor:check-manuscript", heard);
    expect(heard).toHaveBeenCalledTimes(1);
  });
});

describe("going to a finding", () => {
  it.each([
    ["a spelling finding selects its word", { type: "spelling", word: "teh", start: 6, end: 9 }, "teh"],
    [
      "a grammar finding across two runs selects all of it",
      { type: "grammar", text: "was seen", start: 14, end: 22 },
      "was seen",
    ],
    [
      "an empty grammar finding selects one character",
      { type: "grammar", text: "", start: 14, end: 14 },
      "w",
    ],
  ] as const)("%s", (_, finding, selected) => {
    // A browser editor without a root element: headless editors refuse focus.
    const editor = createEditor({
      nodes: EDITOR_NODES,
      onError: (error) => {
        throw error;
      },
    });
    setDocument(editor, () => [$p("I saw teh. It ", $run("was", "bold"), " seen.")]);
    goToFinding(editor, { suggestions: [], ...finding });
    expect(editor.getEditorState().read(() => $getSelection()?.getTextContent())).toBe(selected);
  });
});
