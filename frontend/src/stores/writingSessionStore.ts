// SPDX-License-Identifier: MIT
// The open document's live words and what this writing session added: a session starts with each opened
// document, its baseline is the first non-empty text, and every later text stores its gain for today and
// counts today into the goal streak. The sprint measures today's words over its minutes.

import { create } from "zustand";

import {
  nextSessionKey,
  readDailyWords,
  readStreak,
  recordSessionWords,
  updateStreak,
} from "@/stores/writingSession/dailyWords";
import { sprintGain, startSprint, type RunningSprint } from "@/stores/writingSession/sprint";
import { countMarkdownWords } from "@/text/wordCount";

import { usePreferencesStore } from "./preferencesStore";

interface WritingSessionState {
  documentKey: string | null;
  sessionKey: string;
  /** The live words when the session's first non-empty text arrived. */
  baseline: number | null;
  liveWords: number;
  sessionWords: number;
  todayWords: number;
  /** The stored goal streak. */
  streak: number;
  sprint: RunningSprint | null;
  /** The gain of the last finished sprint. */
  sprintResult: number | null;
  /** A document was opened: a new session key, no baseline, no session words. */
  startSession: (documentKey: string | null, now: Date) => void;
  /** The open document's stored text changed. */
  countText: (documentKey: string, text: string, now: Date) => void;
  /** Counts today into the streak when today's words reach the daily goal. */
  checkStreak: (now: Date) => void;
  startSprint: (minutes: number, nowMs?: number) => void;
  /** Ends the running sprint and keeps its gain. */
  endSprint: () => void;
}

export const useWritingSessionStore = create<WritingSessionState>((set, get) => ({
  documentKey: null,
  sessionKey: "",
  baseline: null,
  liveWords: 0,
  sessionWords: 0,
  todayWords: 0,
  streak: 0,
  sprint: null,
  sprintResult: null,

  startSession: (documentKey, now) =>
    set({
      documentKey,
      sessionKey: nextSessionKey(),
      baseline: null,
      liveWords: 0,
      sessionWords: 0,
      todayWords: readDailyWords(now),
      streak: readStreak().streak,
    }),

  countText: (documentKey, text, now) => {
    const state = get();
    if (documentKey !== state.documentKey) return;
    const liveWords = countMarkdownWords(text);
    if (state.baseline === null) {
      set({ liveWords, baseline: text === "" ? null : liveWords });
      return;
    }
    const sessionWords = Math.max(0, liveWords - state.baseline);
    recordSessionWords(state.sessionKey, sessionWords, now);
    set({ liveWords, sessionWords, todayWords: readDailyWords(now) });
    if (sessionWords !== state.sessionWords) get().checkStreak(now);
  },

  checkStreak: (now) => {
    const todayWords = readDailyWords(now);
    const streak = updateStreak(todayWords, usePreferencesStore.getState().dailyGoalWords, now).streak;
    set({ todayWords, streak });
  },

  startSprint: (minutes, nowMs = Date.now()) =>
    set({ sprint: startSprint(minutes, get().todayWords, nowMs), sprintResult: null }),

  endSprint: () => {
    const { sprint, todayWords } = get();
    if (sprint) set({ sprint: null, sprintResult: sprintGain(sprint, todayWords) });
  },
}));
