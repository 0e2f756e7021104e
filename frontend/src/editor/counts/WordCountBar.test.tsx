// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import "@/i18n";
import { useEditorStore } from "@/stores/editorStore";
import { usePreferencesStore } from "@/stores/preferencesStore";
import { useProjectStore } from "@/stores/projectStore";
import { useWritingSessionStore } from "@/stores/writingSessionStore";

import { aChapter, aScene } from "../../../tests/helpers/records";
import type { EditorDocument } from "../editorDocument";
import { EditorWordCount } from "./WordCountBar";

const sessionDefaults = useWritingSessionStore.getState();
const START = new Date(2026, 2, 10, 9, 0, 0);

const words = (count: number) => `# Harbour\n\n${Array.from({ length: count }, () => "word").join(" ")}\n`;

function chapterDocument(scene: EditorDocument["scene"] = null): EditorDocument {
  return {
    projectPath: "/books/novel.manuscript",
    chapterId: "c1",
    chapterTitle: "Harbour",
    chapterStatus: null,
    chapterFilePath: "chapters/c1.md",
    scene,
  };
}

function loadText(text: string, documentKey = "c1") {
  act(() => useEditorStore.getState().setLoadedContent(text, documentKey));
}

function typeText(text: string) {
  act(() => useEditorStore.getState().setContent(text));
}

const shown = (testId: string) => screen.queryByTestId(testId)?.textContent ?? null;

beforeEach(() => {
  vi.useFakeTimers({ now: START, toFake: ["Date", "setInterval", "clearInterval"] });
  window.localStorage.clear();
  window.localStorage.setItem("vorlith_auto_save_enabled", "false");
  useWritingSessionStore.setState(sessionDefaults, true);
  useEditorStore.getState().clearContent();
  usePreferencesStore.setState({ dailyGoalWords: 1000 });
  useProjectStore.setState({
    chapters: [aChapter({ id: "c1", word_count: 1200 }), aChapter({ id: "c2", word_count: 34567 })],
    scenes: { c1: [aScene({ id: "s1", chapter_id: "c1" })] },
  });
});

afterEach(() => vi.useRealTimers());

describe("the word count bar", () => {
  it("shows the project's stored words, the chapter's live words and the session and today once written", () => {
    render(<EditorWordCount document={chapterDocument()} documentKey="c1" />);
    loadText(words(1200));
    expect(shown("words-project")).toBe("Project: 35,767 words");
    expect(shown("words-chapter")).toBe("Chapter: 1,201 words");
    expect(shown("words-scene")).toBeNull();
    expect(shown("words-session")).toBeNull();
    expect(shown("words-today")).toBe("Today: 0 / 1,000 words");
    typeText(words(1250));
    expect(shown("words-chapter")).toBe("Chapter: 1,251 words");
    expect(shown("words-session")).toBe("Session: +50 words");
    expect(shown("words-today")).toBe("Today: 50 / 1,000 words");
  });

  it("shows the chapter's stored count and the scene's live count with a scene open", () => {
    const scene = { id: "s1", title: "Night watch", filePath: "scenes/s1.md" };
    render(<EditorWordCount document={chapterDocument(scene)} documentKey="s1" />);
    loadText("Night fell over the harbour.", "s1");
    expect(shown("words-chapter")).toBe("Chapter: 1,200 words");
    expect(shown("words-scene")).toBe("Scene: 5 words");
  });

  it("turns today green once the goal is met and shows a streak above 1 with its tooltip", () => {
    window.localStorage.setItem(
      "vorlith_goal_streak",
      JSON.stringify({ lastMet: "vorlith_daily_words_2026-03-09", streak: 3 }),
    );
    usePreferencesStore.setState({ dailyGoalWords: 20 });
    render(<EditorWordCount document={chapterDocument()} documentKey="c1" />);
    loadText(words(10));
    expect(screen.getByText("3").closest("[title]")?.getAttribute("title")).toBe("3-day goal streak");
    expect(
      screen.getByTestId("words-today").querySelector("[data-goal-met]")?.getAttribute("data-goal-met"),
    ).toBe("false");
    typeText(words(30));
    expect(screen.getByText("4").closest("[title]")?.getAttribute("title")).toBe("4-day goal streak");
    expect(
      screen.getByTestId("words-today").querySelector("[data-goal-met]")?.getAttribute("data-goal-met"),
    ).toBe("true");
  });

  it("hides today with a daily goal of 0", () => {
    usePreferencesStore.setState({ dailyGoalWords: 0 });
    render(<EditorWordCount document={chapterDocument()} documentKey="c1" />);
    expect(shown("words-today")).toBeNull();
  });

  it("counts the page's selection", () => {
    render(
      <>
        <p data-testid="text">The tide came in</p>
        <EditorWordCount document={chapterDocument()} documentKey="c1" />
      </>,
    );
    const range = document.createRange();
    range.selectNodeContents(screen.getByTestId("text"));
    act(() => {
      window.getSelection()?.addRange(range);
      document.dispatchEvent(new Event("selectionchange"));
    });
    expect(shown("words-selected")).toBe("Selected: 4 words");
    act(() => {
      window.getSelection()?.removeAllRanges();
      document.dispatchEvent(new Event("selectionchange"));
    });
    expect(shown("words-selected")).toBeNull();
  });
});

describe("the sprint", () => {
  function startSprint(minutes: string) {
    fireEvent.click(screen.getByTitle("Start a timed writing sprint"));
    fireEvent.click(screen.getByRole("button", { name: minutes }));
  }

  it("counts down in whole seconds rounded up, and shows the gain when the time is up", () => {
    render(<EditorWordCount document={chapterDocument()} documentKey="c1" />);
    loadText(words(1000));
    typeText(words(1300));
    startSprint("10m");
    expect(shown("sprint-running")).toBe("10:00 · +0");
    act(() => vi.advanceTimersByTime(1000));
    expect(shown("sprint-running")).toBe("9:59 · +0");
    act(() => vi.setSystemTime(START.getTime() + 61_500));
    act(() => vi.advanceTimersByTime(1000));
    // 62.5 s gone: 537.5 s left, shown as 8:58.
    expect(shown("sprint-running")).toBe("8:58 · +0");
    typeText(words(1420));
    expect(shown("sprint-running")).toBe("8:58 · +120");
    act(() => vi.advanceTimersByTime(540_000));
    expect(shown("sprint-running")).toBeNull();
    expect(screen.getByTitle("Start a timed writing sprint").textContent).toBe("Sprint: +120 words");
  });

  it("ends on a click on the running button", () => {
    render(<EditorWordCount document={chapterDocument()} documentKey="c1" />);
    loadText(words(100));
    startSprint("45m");
    typeText(words(107));
    fireEvent.click(screen.getByTitle("End sprint"));
    expect(screen.getByTitle("Start a timed writing sprint").textContent).toBe("Sprint: +7 words");
  });
});
