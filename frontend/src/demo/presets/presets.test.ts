// SPDX-License-Identifier: MIT
import { describe, expect, it, vi } from "vitest";

import { cleanCopyEditAnswer, looksTruncated } from "@/editor/copyEdit/copyEditAnswer";
import { applyAcceptedEdits, parseLineEditAnswer } from "@/editor/lineEdit/lineEditAnswer";

import type { StoryContent } from "@/records/storyContent";
import { demoPresets } from "./index";

const STORY_KEYS = [
  "title",
  "genre",
  "subGenre",
  "targetWordCount",
  "logline",
  "characters",
  "locations",
  "worldItems",
  "chapters",
  "timelineEvents",
  "mindMap",
  "plotForks",
  "acts",
  "storyBeats",
  "scaffoldChat",
  "sampleChapterText",
  "translationSample",
  "developmentalEditResponse",
  "devEditFollowUp",
  "lineEditResponse",
  "copyEditResponse",
  "coverImageUrl",
  "coverPrompt",
  "queryLetter",
  "synopsis",
  "pitch",
  "compTitles",
];

interface Counts {
  targetWordCount: number;
  characters: number;
  chapters: number;
  timelineEvents: number;
}

const expected: Partial<Record<string, Counts>> = {
  "lighthouse-keeper": { targetWordCount: 60000, characters: 4, chapters: 14, timelineEvents: 9 },
  gatsby: { targetWordCount: 50000, characters: 5, chapters: 10, timelineEvents: 10 },
};

const filled = (text: string) => text.trim() !== "";
const sentenceHeadings = (story: StoryContent) =>
  story.lineEditResponse.match(/^\*\*Sentence \d+\*\*$/gm) ?? [];

describe("the demo presets", () => {
  it("come in the settings panel's order with their names, genres and descriptions", () => {
    expect(demoPresets.map(({ id, name, genre }) => [id, name, genre])).toEqual([
      ["lighthouse-keeper", "The Last Lighthouse Keeper", "Middle Grade Literary Fiction"],
      ["gatsby", "The Great Gatsby", "Literary Fiction / Jazz Age"],
    ]);
    expect(demoPresets[0]?.description).toBe(
      "A twelve-year-old girl, a grandfather she's never met, and a forty-year-old secret hidden in a Maine lighthouse.",
    );
    expect(demoPresets[1]?.description).toBe(
      "The decadence of the American Dream told through the eyes of a man watching his mysterious neighbor's obsession destroy him.",
    );
  });

  it("give the lighthouse novel 24 scenes over its 14 chapters", () => {
    const chapters = demoPresets[0]?.content.chapters ?? [];
    expect(chapters.reduce((sum, chapter) => sum + chapter.scenes.length, 0)).toBe(24);
  });
});

describe.each(demoPresets.map((preset) => [preset.id, preset.content] as const))("story %s", (id, story) => {
  const counts = expected[id] ?? { targetWordCount: 0, characters: 0, chapters: 0, timelineEvents: 0 };

  it("holds exactly the story keys, with the editor's required fields filled", () => {
    expect(Object.keys(story).sort()).toEqual([...STORY_KEYS].sort());
    expect(filled(story.title) && filled(story.genre) && story.characters.length > 0).toBe(true);
    expect(story.targetWordCount).toBe(counts.targetWordCount);
    expect(story.coverImageUrl).toBe("");
    for (const text of [
      story.subGenre,
      story.logline,
      story.coverPrompt,
      story.queryLetter,
      story.synopsis,
      story.pitch,
    ]) {
      expect(filled(text)).toBe(true);
    }
  });

  it("has its counts of characters, places, items and events", () => {
    expect(story.characters).toHaveLength(counts.characters);
    expect(story.locations).toHaveLength(3);
    expect(story.worldItems).toHaveLength(2);
    expect(story.timelineEvents).toHaveLength(counts.timelineEvents);
    expect(story.compTitles).toHaveLength(3);
    for (const character of story.characters) {
      expect(character.portraitUrl).toBe("");
      expect(filled(character.portraitPrompt)).toBe(true);
    }
    for (const place of [...story.locations, ...story.worldItems]) {
      expect(place.imageUrl).toBe("");
      expect(filled(place.imagePrompt)).toBe(true);
    }
  });

  it("has chapters of one to three scenes told by its own characters in its own places", () => {
    const names = new Set(story.characters.map((character) => character.name));
    const places = new Set(story.locations.map((location) => location.name));
    expect(story.chapters).toHaveLength(counts.chapters);
    for (const chapter of story.chapters) {
      expect(chapter.scenes.length).toBeGreaterThanOrEqual(1);
      expect(chapter.scenes.length).toBeLessThanOrEqual(3);
      for (const scene of chapter.scenes) {
        expect(names).toContain(scene.povCharacter);
        expect(places).toContain(scene.location);
      }
    }
    for (const event of story.timelineEvents) {
      for (const name of event.characterNames) expect(names).toContain(name);
    }
  });

  it("has the planning shapes: four branches with children, two forks with paths, three acts, eight beats", () => {
    expect(story.mindMap.branches).toHaveLength(4);
    for (const branch of story.mindMap.branches) expect(branch.children.length).toBeGreaterThan(0);
    expect(story.plotForks).toHaveLength(2);
    for (const fork of story.plotForks) expect(fork.paths.length).toBeGreaterThanOrEqual(2);
    expect(story.acts.map((act) => act.number)).toEqual([1, 2, 3]);
    expect(story.storyBeats).toHaveLength(8);
    for (const beat of story.storyBeats) expect([1, 2, 3]).toContain(beat.actNumber);
    expect(story.scaffoldChat).toHaveLength(3);
  });

  it("keeps the sample texts within their lengths", () => {
    expect(story.sampleChapterText.length).toBeGreaterThanOrEqual(590);
    expect(story.sampleChapterText.length).toBeLessThanOrEqual(1240);
    // A translation of the same opening: the same paragraphs, about the same length.
    expect(story.translationSample.split("\n\n")).toHaveLength(story.sampleChapterText.split("\n\n").length);
    expect(story.translationSample.length / story.sampleChapterText.length).toBeGreaterThan(0.9);
    expect(story.translationSample.length / story.sampleChapterText.length).toBeLessThan(1.4);
    expect(story.developmentalEditResponse.length).toBeGreaterThanOrEqual(11000);
    expect(story.developmentalEditResponse.length).toBeLessThanOrEqual(14000);
    expect(story.developmentalEditResponse).toMatch(/^# .+\n/);
    expect(story.developmentalEditResponse.match(/^## /gm)?.length).toBeGreaterThan(3);
    expect(filled(story.devEditFollowUp.question) && filled(story.devEditFollowUp.response)).toBe(true);
  });

  it("has a line-edit answer the line edit reads as one card per sentence of the sample", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const items = parseLineEditAnswer(story.lineEditResponse);
    expect(warn).not.toHaveBeenCalled();
    warn.mockRestore();
    expect(items.length).toBeGreaterThan(2);
    expect(items).toHaveLength(sentenceHeadings(story).length);
    for (const card of items) {
      expect(story.sampleChapterText).toContain(card.original);
      expect(card.rewrite).not.toBe(card.original);
      expect(card.explanation).not.toMatch(/Improved clarity and flow/);
    }
    const accepted = items.map((card) => ({ ...card, accepted: true }));
    const applied = applyAcceptedEdits(story.sampleChapterText, accepted);
    for (const card of items) expect(applied).toContain(card.rewrite);
  });

  it("has a copy-edit answer the copy edit splits into the chapter and its notes", () => {
    const answer = cleanCopyEditAnswer(story.copyEditResponse, story.sampleChapterText);
    expect(answer.notes).toMatch(/^Editorial Notes and Queries:\n- /);
    expect(
      answer.notes
        .split("\n")
        .slice(1)
        .every((line) => line.startsWith("- ")),
    ).toBe(true);
    expect(answer.edited).not.toContain("Editorial Notes");
    expect(answer.edited.trim()).not.toBe(story.sampleChapterText.trim());
    expect(looksTruncated(story.sampleChapterText, answer.edited)).toBe(false);
    expect(answer.edited.split("\n\n")).toHaveLength(story.sampleChapterText.split("\n\n").length);
  });
});
