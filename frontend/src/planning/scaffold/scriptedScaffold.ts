// SPDX-License-Identifier: MIT
// The scaffold's answers while a demo runs: the queued scripted replies shown word by word, and the outline
// built from the demo novel's chapters. Neither asks the service.

import type { StoryContent } from "@/records/storyContent";
import { demoPaceMs, takeScaffoldReply } from "@/scripted/scriptedAnswers";

import type { ScaffoldProposal } from "./scaffoldModel";

const WORD_MS = 30;
const TICK_MS = 16;
const DEFAULT_TARGET_WORDS = 80000;
const SCENE_WORDS = 2000;

/**
 * Shows the next queued reply word by word through `onText`, at a pace that follows the demo's speed and
 * tempo; each tick shows the words due by then, so the reply takes its time however coarse the timers are.
 * Answers the whole reply ("" when none).
 */
export async function playScriptedReply(onText: (reply: string) => void): Promise<string> {
  const reply = takeScaffoldReply() ?? "";
  const pieces = reply.split(/(?<=\s)(?=\S)/);
  const paceMs = Math.max(demoPaceMs(WORD_MS), Number.EPSILON);
  const tickMs = Math.min(TICK_MS, paceMs);
  const started = Date.now();
  let shown = 1;
  onText(pieces[0] ?? "");
  while (shown < pieces.length) {
    await new Promise((resolve) => setTimeout(resolve, tickMs));
    const due = Math.min(pieces.length, Math.floor((Date.now() - started) / paceMs) + 1);
    if (due > shown) {
      shown = due;
      onText(pieces.slice(0, shown).join(""));
    }
  }
  return reply;
}

/** The outline of the demo novel: its chapters and scenes with an even share of the target. */
export function proposalFromStory(story: StoryContent): ScaffoldProposal {
  const target = story.targetWordCount || DEFAULT_TARGET_WORDS;
  const perChapter = story.chapters.length === 0 ? 0 : Math.round(target / story.chapters.length);
  return {
    overallSummary: story.logline,
    totalWordCount: target,
    themes: [],
    chapters: story.chapters.map((chapter, index) => ({
      title: chapter.title,
      order: index + 1,
      summary: chapter.summary,
      goals: [],
      suggestedWordCount: perChapter,
      structuralRole: "",
      keyBeats: [],
      scenes: chapter.scenes.map((scene) => ({
        title: scene.title,
        summary: scene.summary,
        suggestedWordCount: SCENE_WORDS,
        purpose: scene.conflict,
      })),
    })),
  };
}
