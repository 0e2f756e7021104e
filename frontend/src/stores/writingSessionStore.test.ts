// SPDX-License-Identifier: MIT
import { beforeEach, describe, expect, it } from "vitest";

import { readStreak } from "@/stores/writingSession/dailyWords";

import { usePreferencesStore } from "./preferencesStore";
import { useWritingSessionStore } from "./writingSessionStore";

const initial = useWritingSessionStore.getState();
const MORNING = new Date(2026, 2, 10, 9, 0);

const words = (count: number, word = "word") => Array.from({ length: count }, () => word).join(" ");
const chapterText = (count: number) => `# Harbour\n\n${words(count)}\n`;

const session = () => useWritingSessionStore.getState();

function open(documentKey: string, text: string, now = MORNING) {
  session().startSession(documentKey, now);
  session().countText(documentKey, text, now);
}

beforeEach(() => {
  window.localStorage.clear();
  useWritingSessionStore.setState(initial, true);
  usePreferencesStore.setState({ dailyGoalWords: 1000 });
});

describe("a writing session", () => {
  it("starts at the opened text: deleting 200 words leaves the session and today at 0", () => {
    open("c1", chapterText(500));
    session().countText("c1", chapterText(300), MORNING);
    expect(session()).toMatchObject({ liveWords: 301, sessionWords: 0, todayWords: 0 });
  });

  it("counts what was written since the text opened, after deleting and writing again", () => {
    open("c1", chapterText(500));
    session().countText("c1", chapterText(450), MORNING);
    session().countText("c1", chapterText(620), MORNING);
    expect(session()).toMatchObject({ liveWords: 621, sessionWords: 120, todayWords: 120 });
  });

  it("adds the sessions of several documents into today's words and keeps each one's gain", () => {
    open("c1", chapterText(100));
    session().countText("c1", chapterText(180), MORNING);
    open("c2", chapterText(40));
    session().countText("c2", chapterText(65), MORNING);
    expect(session()).toMatchObject({ sessionWords: 25, todayWords: 105 });
    open("c1", chapterText(180));
    expect(session()).toMatchObject({ sessionWords: 0, todayWords: 105 });
  });

  it("takes the first non-empty text as the baseline, not a cleared store", () => {
    session().startSession("c1", MORNING);
    session().countText("c1", "", MORNING);
    session().countText("c1", chapterText(10), MORNING);
    session().countText("c1", chapterText(14), MORNING);
    expect(session().sessionWords).toBe(4);
  });

  it("ignores the text of a document other than the open one", () => {
    open("c2", chapterText(10));
    session().countText("c1", chapterText(900), MORNING);
    expect(session()).toMatchObject({ liveWords: 11, sessionWords: 0 });
  });

  it("counts letters of every script", () => {
    open("c1", "# Глава\n\n");
    session().countText("c1", "# Глава\n\nОн пришёл домой поздно вечером.\n", MORNING);
    expect(session().sessionWords).toBe(5);
  });
});

describe("the goal streak of the session", () => {
  it("counts the day once today's words reach the daily goal, and again the next day", () => {
    usePreferencesStore.setState({ dailyGoalWords: 50 });
    open("c1", chapterText(10));
    session().countText("c1", chapterText(59), MORNING);
    expect(readStreak().streak).toBe(0);
    session().countText("c1", chapterText(60), MORNING);
    expect(session().streak).toBe(1);
    const nextDay = new Date(2026, 2, 11, 9);
    open("c1", chapterText(60), nextDay);
    session().countText("c1", chapterText(110), nextDay);
    expect(session().streak).toBe(2);
  });

  it("counts the day when the daily goal is lowered below today's words", () => {
    open("c1", chapterText(10));
    session().countText("c1", chapterText(310), MORNING);
    expect(session().streak).toBe(0);
    usePreferencesStore.setState({ dailyGoalWords: 300 });
    session().checkStreak(MORNING);
    expect(session().streak).toBe(1);
  });
});

describe("a sprint", () => {
  it("reports the words gained from 300 today to 420 over ten minutes", () => {
    open("c1", chapterText(1000));
    session().countText("c1", chapterText(1300), MORNING);
    session().startSprint(10, MORNING.getTime());
    expect(session().sprint).toEqual({
      baseline: 300,
      startedAt: MORNING.getTime(),
      endsAt: MORNING.getTime() + 600_000,
    });
    session().countText("c1", chapterText(1420), new Date(MORNING.getTime() + 590_000));
    session().endSprint();
    expect(session()).toMatchObject({ sprint: null, sprintResult: 120 });
  });

  it("reports 0 after a sprint in which only words were deleted, and clears the result on a new start", () => {
    open("c1", chapterText(500));
    session().countText("c1", chapterText(520), MORNING);
    session().startSprint(15, MORNING.getTime());
    session().countText("c1", chapterText(505), MORNING);
    session().endSprint();
    expect(session().sprintResult).toBe(0);
    session().startSprint(25, MORNING.getTime());
    expect(session().sprintResult).toBeNull();
  });
});
