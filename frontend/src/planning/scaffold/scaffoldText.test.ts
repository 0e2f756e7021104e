// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import i18n, { switchLanguage } from "@/i18n";

import { chapterNotes } from "./chapterNotes";
import { greeting, splitReply } from "./conversation";
import { GENERATE_THRESHOLD, informationMeter } from "./informationMeter";
import { buildProposal, extractJson, mergeDetails, readChapterList } from "./outlineJson";
import {
  createdChapterTitle,
  DEFAULT_SETTINGS,
  type ProposalChapter,
  type ScaffoldMessage,
} from "./scaffoldModel";
import { sessionTitle } from "./sessions";

const user = (content: string): ScaffoldMessage => ({ role: "user", content });
const assistant = (content: string): ScaffoldMessage => ({ role: "assistant", content });

const aChapter = (fields: Partial<ProposalChapter> = {}): ProposalChapter => ({
  title: "The Quay",
  order: 1,
  summary: "Mara arrives.",
  goals: [],
  suggestedWordCount: 4000,
  structuralRole: "",
  keyBeats: [],
  scenes: [],
  ...fields,
});

describe("JSON answers", () => {
  it("reads an object inside a code fence with text around it", () => {
    const answer = 'Here you go:\n```JSON\n{"chapterCount": 3, "themes": ["loss"]}\n```\nEnjoy!';
    expect(extractJson(answer)).toEqual({ chapterCount: 3, themes: ["loss"] });
  });

  it.each([
    ["an empty answer", "  \n", "Empty response"],
    [
      "an opening brace never closed",
      'Sure: {"chapters": [',
      "Could not extract JSON from response (length: 20)",
    ],
    ["braces around no JSON", "{ not json }", "Could not extract JSON from response (length: 12)"],
  ])("fails on %s", (_, answer, message) => {
    expect(() => extractJson(answer)).toThrow(message);
  });

  it("merges details by order, keeping the list's fields and defaults where the answer has none", () => {
    const list = readChapterList({
      chapters: [
        { title: "Quay", order: 1, summary: "Arrival.", structuralRole: "Act 1" },
        { title: "Storm", order: 2 },
      ],
    });
    expect(list).not.toBeNull();
    const merged = mergeDetails(list ?? [], {
      chapters: [
        {
          order: 2,
          summary: "The storm breaks.",
          goals: ["Survive"],
          scenes: [{ title: "Deck", purpose: "Fear" }],
        },
      ],
    });
    expect(merged).toEqual([
      aChapter({ title: "Quay", summary: "Arrival.", structuralRole: "Act 1" }),
      aChapter({
        title: "Storm",
        order: 2,
        summary: "The storm breaks.",
        goals: ["Survive"],
        scenes: [{ title: "Deck", summary: "", suggestedWordCount: 0, purpose: "Fear" }],
      }),
    ]);
    expect(mergeDetails(list ?? [], { note: "no chapters" })).toBeNull();
  });

  it("builds the proposal: summary from the acts, total from the chapters when the beat sheet has none, in order", () => {
    const proposal = buildProposal(
      {
        themes: ["home"],
        acts: [
          { name: "Act 1", chapterRange: "1", description: "Leaving." },
          { name: "Act 2", chapterRange: "2", description: "Returning." },
        ],
      },
      [aChapter({ order: 2, suggestedWordCount: 3000 }), aChapter({ order: 1, suggestedWordCount: 2500 })],
    );
    expect(proposal.overallSummary).toBe("Leaving. Returning.");
    expect(proposal.totalWordCount).toBe(5500);
    expect(proposal.chapters.map((chapter) => chapter.order)).toEqual([1, 2]);
  });
});

describe("the information meter", () => {
  const allTopics = [
    "My story is about a lighthouse keeper.",
    "It is a fantasy with a strong villain as antagonist.",
    "Three act structure, about 90k words.",
    "It explores the theme of grief.",
  ];

  it("reaches 95 % with four messages covering all six topics", () => {
    const meter = informationMeter(allTopics.map(user));
    expect(meter.progress).toBe(95);
    expect(meter.text).toBe("Almost ready - continue sharing details");
  });

  it("shows at most 88 % with five topics, however many messages, so generation is not offered", () => {
    const noScope = [
      "My story is about a keeper.",
      "A fantasy with a villain.",
      "Three act structure.",
      "Grief is the theme.",
      "More.",
    ];
    const { progress } = informationMeter(noScope.map(user));
    expect(Math.round(progress)).toBe(88);
    expect(progress).toBeLessThan(GENERATE_THRESHOLD);
  });

  it("takes topic words only as whole words", () => {
    // "storyteller", "partial", "ending", "heroic" and "novelty" hold topic words but are none of them.
    const meter = informationMeter([user("A storyteller's partial ending, heroic novelty.")]);
    expect(meter.text).toBe("0/6 key topics covered");
  });

  it.each([
    ["a ready phrase", "I think I have enough to go on."],
    ["the ready pattern", "We are READY to  build your scaffold now."],
  ])("is full when the newest assistant message says %s", (_, text) => {
    const meter = informationMeter([user("Hi"), assistant(text)]);
    expect(meter).toMatchObject({ progress: 100, status: "ready", text: "✓ Ready to generate scaffold!" });
  });

  it("is empty before the writer says anything", () => {
    expect(informationMeter([assistant("Hi!")])).toMatchObject({
      progress: 0,
      text: "Start by sharing your story idea",
    });
  });
});

describe("the conversation", () => {
  it.each([
    [
      "a sentence followed by the marker",
      "I have what I need. READY_TO_SCAFFOLD and more",
      "I have what I need.",
      true,
    ],
    ["the marker alone", "  READY_TO_SCAFFOLD ", null, true],
    ["no marker", "Tell me more.", "Tell me more.", false],
  ])("splits %s", (_, reply, keep, startGeneration) => {
    expect(splitReply(reply)).toEqual({ keep, startGeneration });
  });

  it("greets a blank project with the questions still open", () => {
    expect(greeting({ ...DEFAULT_SETTINGS, genre: "Fantasy", targetWordCount: 90000 }, 0)).toBe(
      "Hi! I'm here to help you scaffold your story from the ground up. Think of me as your brainstorming partner and editor combined. I'll ask you some questions to understand your vision, and then we'll create a detailed outline together.\n\n" +
        "I see you've already set your genre (Fantasy) and target word count (~90,000 words) — great, I'll keep that in mind.\n\n" +
        "Let's start:\n\n" +
        "1. What's your story about? Just a brief overview is fine.",
    );
    expect(greeting(DEFAULT_SETTINGS, 0)).toMatch(
      /together\.\n\nLet's start:\n\n1\. What's your story about\? Just a brief overview is fine\.\n2\. What genre are you writing in\?\n3\. Do you have a target word count in mind for the full manuscript\?$/,
    );
  });

  it("joins the known settings in the interface language", async () => {
    await switchLanguage("fr");
    try {
      expect(greeting({ ...DEFAULT_SETTINGS, genre: "Fantasy", targetWordCount: 90000 }, 0)).toContain(
        "votre genre (Fantasy) et nombre de mots visé",
      );
    } finally {
      await i18n.changeLanguage("en");
    }
  });

  it("greets a project with chapters with the three questions about them", () => {
    expect(greeting(DEFAULT_SETTINGS, 4)).toBe(
      "Hi! I see you already have 4 chapter(s) in your project. I can help you expand or restructure your story. Let me ask you a few questions to understand what you're working on:\n\n" +
        "1. What's your story about? Give me a brief overview.\n" +
        "2. What are you hoping to achieve with this scaffolding?\n" +
        "3. Are you looking to add to what you have, or restructure it?",
    );
  });

  it("titles a session by the first user message's first 50 characters", () => {
    const fifty = "x".repeat(50);
    expect(sessionTitle([assistant("Hi"), user(fifty), user("later")])).toBe(fifty);
    expect(sessionTitle([user(`${fifty}y`)])).toBe(`${fifty}...`);
    expect(sessionTitle([assistant("Hi")])).toBeNull();
  });
});

describe("created chapters", () => {
  it("are titled Chapter and the order under numbered naming, else by their own title", () => {
    const chapters = [aChapter({ title: "Quay", order: 1 }), aChapter({ title: "Storm", order: 2 })];
    expect(chapters.map((chapter) => createdChapterTitle(chapter, "numbered"))).toEqual([
      "Chapter 1",
      "Chapter 2",
    ]);
    expect(chapters.map((chapter) => createdChapterTitle(chapter, "named"))).toEqual(["Quay", "Storm"]);
  });

  it("hold the outline's notes in their order", () => {
    const chapter = aChapter({
      summary: "Mara arrives.",
      structuralRole: "Act 1 - Hook",
      goals: ["Meet Ivo", "Find the key"],
      keyBeats: ["The ferry docks"],
      suggestedWordCount: 3500,
      scenes: [
        { title: "Dock", summary: "Rain.", suggestedWordCount: 1500, purpose: "Mood" },
        { title: "Inn", summary: "A room.", suggestedWordCount: 2000, purpose: "" },
      ],
    });
    expect(chapterNotes(chapter)).toBe(
      "📝 Mara arrives.\n\n📝 Structural Role: Act 1 - Hook\n\n📝 Goal: Meet Ivo\n📝 Goal: Find the key\n\n" +
        "📝 Beat: The ferry docks\n\n📝 Target: 3500 words\n\n" +
        "📝 Scene 1: Dock - Rain. (Mood) [1500 words]\n📝 Scene 2: Inn - A room. [2000 words]\n\n",
    );
    expect(chapterNotes(aChapter())).toBe("📝 Mara arrives.\n\n\n📝 Target: 4000 words\n\n");
  });
});
