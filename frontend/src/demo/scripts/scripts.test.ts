// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { GENERATE_THRESHOLD, informationMeter } from "@/planning/scaffold/informationMeter";
import type { ScaffoldMessage } from "@/planning/scaffold/scaffoldModel";

import { lighthouseKeeper as lighthouse } from "../presets/lighthouseKeeper";
import { demoPresets } from "../presets";
import type { DemoScript, DemoStep } from "../types";
import type { StoryChapter, StoryContent } from "@/records/storyContent";
import { demoScripts } from "./index";
import { CARD_COLORS } from "./planning";

const stories = demoPresets.map((preset) => [preset.id, preset.content] as const);
const script = (id: string): DemoScript => {
  const found = demoScripts.find((candidate) => candidate.id === id);
  if (!found) throw new Error(`no script ${id}`);
  return found;
};

/** What makes a step break the timing rules; null when it keeps them. */
function timingFault(step: DemoStep): string | null {
  if (step.type === "wait" && (step.ms < 200 || step.ms > 4000)) return `wait of ${step.ms} ms`;
  if (step.type === "annotation") {
    const duration = step.duration ?? 3000;
    if (duration < 1200 || duration > 4000) return `annotation of ${duration} ms`;
  }
  if (step.type === "scrollElement") {
    const duration = step.duration ?? 1500;
    if (duration < 1000 || duration > 2500) return `scroll of ${duration} ms`;
  }
  return null;
}

describe("the demo scripts", () => {
  it("are listed in the settings panel's order with their names and features", () => {
    expect(demoScripts.map(({ id, name, feature }) => `${id}|${name}|${feature}`)).toEqual([
      "full-walkthrough|Full Walkthrough|All Features",
      "magic-scaffold|Magic Scaffold|Planning",
      "character-database|Character Database|Planning",
      "world-building|World Building|Planning",
      "corkboard|Corkboard|Planning",
      "timeline|Timeline|Planning",
      "mind-map|Mind Map|Planning",
      "plot-forks|Plot Forks|Planning",
      "structure-outline|Structure Outline|Planning",
      "developmental-edit|Developmental Edit|Editor",
      "line-edit|Line Edit|Editor",
      "copy-edit|Copy Edit|Editor",
      "query-letter-builder|Query Letter Builder|Querying",
      "synopsis-generator|Synopsis Generator|Querying",
      "pitch-generator|Pitch Generator|Querying",
      "comp-title-finder|Comp Title Finder|Querying",
      "query-tracker|Query Tracker|Querying",
      "cover-designer|Cover Designer|Publishing",
      "metadata-editor|Metadata Editor|Publishing",
      "pricing-calculator|Pricing Calculator|Publishing",
      "format-manager|Format Manager|Publishing",
      "translation-tool|Translation Tool|Publishing",
      "audiobook-studio|Audiobook Studio|Publishing",
    ]);
    for (const each of demoScripts) expect(each.description.trim()).not.toBe("");
  });

  it("have highlight versions for the seven clip scripts only", () => {
    expect(demoScripts.filter((each) => each.buildHighlightSteps).map((each) => each.id)).toEqual([
      "magic-scaffold",
      "corkboard",
      "developmental-edit",
      "query-letter-builder",
      "format-manager",
      "translation-tool",
      "audiobook-studio",
    ]);
  });

  describe.each(stories)("built from %s", (_id, story) => {
    const versions = demoScripts.flatMap((each) => [
      [`${each.id}`, each.buildSteps(story)] as const,
      ...(each.buildHighlightSteps
        ? [[`${each.id} highlight`, each.buildHighlightSteps(story)] as const]
        : []),
    ]);

    it.each(versions)(
      "%s opens its screen first and keeps its waits and annotations in range",
      (name, steps) => {
        expect(steps.length).toBeGreaterThan(2);
        if (!name.startsWith("full-walkthrough")) expect(steps[0]?.type).toBe("navigate");
        expect(steps.map(timingFault).filter((fault) => fault !== null)).toEqual([]);
        for (const step of steps) {
          if (step.type === "typeText") expect(step.text.trim()).not.toBe("");
        }
      },
    );

    it.each(versions.filter(([name]) => name.startsWith("magic-scaffold")))(
      "%s ends its conversation with the meter ready, so the scaffold offers Generate",
      (_name, steps) => {
        const chat = steps.find((step) => step.type === "scaffoldChat");
        const messages = (chat?.exchanges ?? []).flatMap((exchange): ScaffoldMessage[] => [
          { role: "user", content: exchange.userMessage },
          { role: "assistant", content: exchange.aiResponse },
        ]);
        expect(messages.length).toBeGreaterThan(0);
        expect(informationMeter(messages).progress).toBeGreaterThanOrEqual(GENERATE_THRESHOLD);
      },
    );

    it("creates every planning record of the story", () => {
      const count = (id: string, type: DemoStep["type"]) =>
        script(id)
          .buildSteps(story)
          .filter((step) => step.type === type).length;
      expect(count("character-database", "createCharacter")).toBe(story.characters.length);
      expect(count("world-building", "createLocation")).toBe(story.locations.length);
      expect(count("world-building", "createWorldItem")).toBe(story.worldItems.length);
      expect(count("timeline", "createTimelineEvent")).toBe(story.timelineEvents.length);
      const nodes = story.mindMap.branches.reduce((sum, branch) => sum + 1 + branch.children.length, 1);
      expect(count("mind-map", "createMindMapNode")).toBe(nodes);
      expect(count("plot-forks", "createPlotFork")).toBe(story.plotForks.length);
      expect(count("plot-forks", "createPlotPath")).toBe(
        story.plotForks.reduce((sum, fork) => sum + fork.paths.length, 0),
      );
      expect(count("structure-outline", "createAct")).toBe(3);
      expect(count("structure-outline", "createStoryBeat")).toBe(8);
    });

    it("plays the full walk-through as every other script's full steps, each followed by a second", () => {
      const byId = (ids: string[]) =>
        ids.flatMap((id) => [...script(id).buildSteps(story), { type: "wait", ms: 1000 }]);
      const steps = script("full-walkthrough").buildSteps(story);
      expect(steps[0]).toEqual({
        type: "annotation",
        text: `Vorlith -- Demo: "${story.title}"`,
        position: "center",
        duration: 3000,
      });
      expect(steps.slice(1, -1)).toEqual(
        byId([
          "magic-scaffold",
          "character-database",
          "world-building",
          "corkboard",
          "timeline",
          "mind-map",
          "plot-forks",
          "structure-outline",
          "developmental-edit",
          "line-edit",
          "copy-edit",
          "query-letter-builder",
          "synopsis-generator",
          "pitch-generator",
          "comp-title-finder",
          "query-tracker",
          "cover-designer",
          "metadata-editor",
          "format-manager",
          "pricing-calculator",
          "translation-tool",
          "audiobook-studio",
        ]),
      );
      expect(steps.at(-1)).toMatchObject({
        type: "annotation",
        text: "That's Vorlith -- your complete creative writing studio.",
      });
    });
  });

  it("spells out the format manager's steps", () => {
    expect(script("format-manager").buildSteps(lighthouse)).toEqual([
      { type: "navigate", tab: "publishing", view: "format-manager", label: "Open Format Manager" },
      { type: "wait", ms: 1000 },
      { type: "annotation", text: "Format Manager -- one click to every publishing format", duration: 2500 },
      { type: "wait", ms: 800 },
      {
        type: "annotation",
        text: "KDP Paperback, KDP Hardcover, EPUB, Kobo EPUB, and Print PDF",
        position: "top",
        duration: 2500,
      },
      { type: "wait", ms: 800 },
      { type: "click", selector: "format-export-kdp-paperback", label: "Export KDP Paperback" },
      { type: "wait", ms: 800 },
      {
        type: "annotation",
        text: "Exporting with proper formatting, page breaks, and metadata baked in...",
        position: "center",
        duration: 2500,
      },
      { type: "wait", ms: 2500 },
      { type: "click", selector: "format-export-epub", label: "Export EPUB" },
      { type: "wait", ms: 800 },
      {
        type: "annotation",
        text: "EPUB formatted with reflowable text, chapter breaks, and embedded metadata",
        position: "center",
        duration: 2500,
      },
      { type: "wait", ms: 2500 },
      {
        type: "annotation",
        text: "Every format your distributor needs, generated from one manuscript",
        duration: 3000,
      },
    ]);
  });

  describe("the corkboard", () => {
    const cards = (story: StoryContent) =>
      script("corkboard")
        .buildSteps(story)
        .flatMap((step) => (step.type === "createSceneCard" ? [step] : []));

    it("makes one card per scene of 14 chapters holding 24 scenes, linked by chapter, colours repeating every six", () => {
      const made = cards(lighthouse);
      expect(lighthouse.chapters).toHaveLength(14);
      expect(made).toHaveLength(24);
      const owners = lighthouse.chapters.flatMap((chapter, index) => chapter.scenes.map(() => index));
      expect(made.map((card) => card.chapterIndex)).toEqual(owners);
      expect(made.map((card) => card.title)).toEqual(
        lighthouse.chapters.flatMap((chapter) => chapter.scenes.map((scene) => scene.title)),
      );
      made.forEach((card, index) => {
        expect(card.color).toBe(CARD_COLORS[index % 6]);
        if (index >= 6) expect(card.color).toBe(made[index - 6]?.color);
      });
      expect(new Set(made.map((card) => card.color)).size).toBe(6);
    });

    it("gives a chapter without scenes one card of its own", () => {
      const bare: StoryChapter = { title: "Interlude", summary: "A quiet page.", scenes: [] };
      const [first] = lighthouse.chapters;
      const story = { ...lighthouse, chapters: [bare, ...lighthouse.chapters.slice(0, 1)] };
      expect(cards(story).map((card) => [card.title, card.summary, card.chapterIndex])).toEqual([
        ["Interlude", "A quiet page.", 0],
        ...(first?.scenes ?? []).map((scene) => [scene.title, scene.summary, 1]),
      ]);
      expect(first?.scenes.length).toBeGreaterThan(0);
    });
  });

  it("narrates a second chapter only when the story has one", () => {
    const narrated = (story: StoryContent) =>
      script("audiobook-studio")
        .buildSteps(story)
        .flatMap((step) => (step.type === "click" ? [step.selector] : []));
    expect(narrated(lighthouse)).toEqual(["audiobook-generate-0", "audiobook-generate-1"]);
    expect(narrated({ ...lighthouse, chapters: lighthouse.chapters.slice(0, 1) })).toEqual([
      "audiobook-generate-0",
    ]);
  });
});
