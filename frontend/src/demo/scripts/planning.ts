// SPDX-License-Identifier: MIT
// Demo scripts of the planning tab: the magic scaffold and the planning boards, built from the demo novel.

import type { DemoScript, DemoStep } from "../types";
import type { ScaffoldExchange, StoryContent } from "@/records/storyContent";
import { annotate, click, navigate, scroll, wait } from "./steps";

/** Scene-card colours, one per card in turn. */
export const CARD_COLORS = ["#3B82F6", "#8B5CF6", "#EC4899", "#F59E0B", "#10B981", "#6366F1"] as const;

/** One card per scene (a chapter without scenes gets one card of its own), linked to its chapter's position. */
export function sceneCardSteps(story: StoryContent): DemoStep[] {
  const cards = story.chapters.flatMap((chapter, chapterIndex) => {
    const entries =
      chapter.scenes.length > 0 ? chapter.scenes : [{ title: chapter.title, summary: chapter.summary }];
    return entries.map((entry) => ({ entry, chapterIndex }));
  });
  return cards.map(({ entry, chapterIndex }, index): DemoStep => {
    const mood = "mood" in entry ? { mood: entry.mood } : {};
    return {
      type: "createSceneCard",
      label: `Card: ${entry.title}`,
      title: entry.title,
      summary: entry.summary,
      ...mood,
      color: CARD_COLORS[index % CARD_COLORS.length],
      chapterIndex,
    };
  });
}

/** The reply that ends the short version's one exchange; it tells the scaffold the conversation is enough. */
const HIGHLIGHT_SCAFFOLD_REPLY =
  "What a premise! I think I have enough to scaffold the whole book -- click Generate Scaffold when you're ready.";

/** The short version's conversation: the story's opening message, answered as ready to generate. */
function highlightExchange(story: StoryContent): ScaffoldExchange[] {
  const [first] = story.scaffoldChat;
  return first ? [{ userMessage: first.userMessage, aiResponse: HIGHLIGHT_SCAFFOLD_REPLY }] : [];
}

const scaffoldHead = (story: StoryContent): DemoStep[] => [
  navigate("planning", "magic-scaffold", "Open Magic Scaffold"),
  wait(1000),
  annotate("Magic Scaffold -- from a spark of an idea to a whole book outline", 3000, "center"),
  { type: "scaffoldOpen", label: "Begin" },
  {
    type: "scaffoldSetSettings",
    genre: story.genre,
    wordCount: story.targetWordCount,
    label: "Genre and length",
  },
];

export const magicScaffold: DemoScript = {
  id: "magic-scaffold",
  name: "Magic Scaffold",
  description:
    "Talks a story idea through with the AI co-writer, generates a full scaffold, reviews its pacing and characters and turns it into chapters.",
  feature: "Planning",
  buildSteps: (story) => [
    ...scaffoldHead(story),
    annotate("Tell it the genre and the length you are aiming for", 2500),
    { type: "scaffoldStartChat", label: "Start the conversation" },
    annotate("Then talk the story through with your AI co-writer", 2500, "top"),
    { type: "scaffoldChat", exchanges: story.scaffoldChat, label: "Story conversation" },
    annotate("When the idea is clear, generate the whole scaffold", 2500),
    { type: "scaffoldGenerate", chapters: story.chapters, label: "Generate the scaffold" },
    annotate(`${story.chapters.length} chapters, each with its scenes, moods and conflicts`, 3000),
    scroll("scaffold-review-scroll", 600, 2000),
    wait(600),
    scroll("scaffold-review-scroll", 600, 2000),
    { type: "scaffoldReviewTab", tab: "pacing", label: "Pacing" },
    annotate("Pacing shows how tension rises and falls across the book", 2500),
    { type: "scaffoldReviewTab", tab: "characters", label: "Characters" },
    annotate("See which characters carry each chapter", 2500),
    { type: "scaffoldReviewTab", tab: "chapters", label: "Chapters" },
    { type: "scaffoldCreateChapters", label: "Create the chapters" },
    annotate("One click turns the outline into real chapters", 2500, "center"),
    navigate("chapters", undefined, "Open the chapters"),
    annotate("Every new chapter opens with its scaffold notes: summary, scenes and goals", 3000),
    annotate("Start writing with the whole book mapped out", 2500),
  ],
  buildHighlightSteps: (story) => [
    ...scaffoldHead(story),
    { type: "scaffoldStartChat", label: "Start the conversation" },
    { type: "scaffoldChat", exchanges: highlightExchange(story), label: "Story conversation" },
    { type: "scaffoldGenerate", chapters: story.chapters, label: "Generate the scaffold" },
    scroll("scaffold-review-scroll", 600, 1500),
    annotate("A whole book outline in one conversation", 2000, "center"),
  ],
};

export const characterDatabase: DemoScript = {
  id: "character-database",
  name: "Character Database",
  description: "Creates every character of the story with role, appearance, backstory, motivation and arc.",
  feature: "Planning",
  buildSteps: (story) => [
    navigate("planning", "characters", "Open Character Database"),
    wait(800),
    annotate("Character Database -- every character, in depth", 2500),
    ...story.characters.flatMap((character): DemoStep[] => [
      { type: "createCharacter", data: character, label: `Create ${character.name}` },
      annotate(`${character.name} -- ${character.role}`, 2000),
    ]),
    annotate(`${story.characters.length} characters, each with backstory, motivation and arc`, 3000),
  ],
};

export const worldBuilding: DemoScript = {
  id: "world-building",
  name: "World Building",
  description: "Fills the world board with the story's locations and important objects.",
  feature: "Planning",
  buildSteps: (story) => [
    navigate("planning", "world", "Open World Building"),
    wait(800),
    annotate("World Building -- the places and things your story lives in", 2500),
    click("world-filter-location", "Show locations"),
    ...story.locations.map((location): DemoStep => ({
      type: "createLocation",
      data: location,
      label: `Create ${location.name}`,
    })),
    annotate("Each location keeps its geography, culture, history and significance", 3000),
    click("world-filter-weapon", "Show objects"),
    ...story.worldItems.map((item): DemoStep => ({
      type: "createWorldItem",
      data: item,
      label: `Create ${item.name}`,
    })),
    annotate("Objects that matter to the plot, with their properties and history", 3000),
    click("world-filter-location", "Show locations"),
    wait(800),
  ],
};

export const corkboard: DemoScript = {
  id: "corkboard",
  name: "Corkboard",
  description: "Pins one colour-coded scene card per scene, each linked to its chapter.",
  feature: "Planning",
  buildSteps: (story) => {
    const cards = sceneCardSteps(story);
    return [
      navigate("planning", "corkboard", "Open Corkboard"),
      wait(800),
      annotate("Corkboard -- every scene on a card", 2500),
      ...cards,
      annotate(`${cards.length} scene cards across ${story.chapters.length} chapters, colour-coded`, 3000),
    ];
  },
  buildHighlightSteps: (story) => [
    navigate("planning", "corkboard", "Open Corkboard"),
    ...sceneCardSteps(story).slice(0, CARD_COLORS.length),
    annotate("Your whole story at a glance", 2000, "center"),
  ],
};

export const timeline: DemoScript = {
  id: "timeline",
  name: "Timeline",
  description: "Creates the story's main timeline and its events in order.",
  feature: "Planning",
  buildSteps: (story) => [
    navigate("planning", "timeline", "Open Timeline"),
    wait(800),
    annotate("Timeline -- the story's chronology, from backstory to ending", 2500),
    {
      type: "createTimeline",
      name: `${story.title} -- Main Timeline`,
      description: "Primary story chronology",
      label: "Create the main timeline",
    },
    click("timeline-item-0", "Open the timeline"),
    ...story.timelineEvents.map((event): DemoStep => ({
      type: "createTimelineEvent",
      title: event.title,
      description: `${event.dateInStory} -- ${event.description}`,
      label: `Event: ${event.title}`,
    })),
    annotate(`${story.timelineEvents.length} events, each in its place`, 2500),
  ],
};

export const mindMap: DemoScript = {
  id: "mind-map",
  name: "Mind Map",
  description: "Draws a mind map of the story's central idea and its themes.",
  feature: "Planning",
  buildSteps: (story) => [
    navigate("planning", "mindmap", "Open Mind Map"),
    wait(800),
    annotate("Mind Map -- think in branches", 2500),
    {
      type: "createMindMap",
      name: story.mindMap.name,
      description: story.mindMap.centralIdea,
      label: "Create the mind map",
    },
    click("mindmap-item-0", "Open the mind map"),
    { type: "createMindMapNode", title: story.mindMap.centralIdea, x: 200, y: 300, label: "Central idea" },
    ...story.mindMap.branches.flatMap((branch): DemoStep[] => [
      {
        type: "createMindMapNode",
        title: branch.label,
        x: branch.x,
        y: branch.y,
        label: `Branch: ${branch.label}`,
      },
      ...branch.children.map((child): DemoStep => ({
        type: "createMindMapNode",
        title: child.label,
        x: child.x,
        y: child.y,
        label: child.label,
      })),
    ]),
    annotate("Every theme and thread connected to the heart of the story", 3000),
  ],
};

export const plotForks: DemoScript = {
  id: "plot-forks",
  name: "Plot Forks",
  description: "Sets out the story's turning points and the paths each one could take.",
  feature: "Planning",
  buildSteps: (story) => [
    navigate("planning", "plotforks", "Open Plot Forks"),
    wait(800),
    annotate("Plot Forks -- explore the roads your story could take", 2500),
    ...story.plotForks.flatMap((fork, index): DemoStep[] => [
      { type: "createPlotFork", name: fork.name, description: fork.description, label: `Fork: ${fork.name}` },
      click(`plotfork-item-${index}`, "Open the fork"),
      ...fork.paths.map((path): DemoStep => ({
        type: "createPlotPath",
        name: path.name,
        description: path.description,
        consequences: path.consequences,
        label: `Path: ${path.name}`,
      })),
    ]),
    annotate("Weigh each choice and its consequences before you write it", 3000),
  ],
};

export const structureOutline: DemoScript = {
  id: "structure-outline",
  name: "Structure Outline",
  description: "Lays out the three acts and the story beats that hold them up.",
  feature: "Planning",
  buildSteps: (story) => [
    navigate("planning", "structure", "Open Structure"),
    wait(800),
    annotate("Structure Outline -- acts and beats", 2500),
    ...story.acts.map((act): DemoStep => ({
      type: "createAct",
      name: act.name,
      actNumber: act.number,
      description: act.description,
      label: `Act ${act.number}`,
    })),
    click("structure-beats-tab", "Story beats"),
    ...story.storyBeats.map((beat): DemoStep => ({
      type: "createStoryBeat",
      title: beat.title,
      beatType: beat.beatType,
      label: `Beat: ${beat.title}`,
    })),
    annotate(`${story.acts.length} acts and ${story.storyBeats.length} beats: the spine of the book`, 3000),
  ],
};
