// SPDX-License-Identifier: MIT
// The scaffold's answers while a demo runs: the queued scripted replies shown word by word, and the outline
// built from the demo novel's chapters. Neither asks the service.

import type { StoryContent } from "@/records/storyContent";
import { demoPlaybackSpeed, takeScaffoldReply } from "@/scripted/scriptedAnswers";

import type { ScaffoldProposal } from "./scaffoldModel";

const WORD_MS = 30;
const DEFAULT_TARGET_WORDS = 80000;
const SCENE_WORDS = 2000;

/** Shows the next queued reply one word at a time through `onText`; answers the whole reply ("" when none). */
export async function playScriptedReply(onText: (reply: string) => void): Promise<string> {
  const reply = takeScaffoldReply() ?? "";
  let shown = "";
  for (const piece of reply.split(/(?<=\s)(?=\S)/)) {
    shown += piece;
    onText(shown);
    const wordMs = WORD_MS / demoPlaybackSpeed();
    await new Promise((resolve) => setTimeout(resolve, wordMs));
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
