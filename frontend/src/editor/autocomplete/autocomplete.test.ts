// SPDX-License-Identifier: MIT
import { beforeEach, describe, expect, it } from "vitest";

import {
  AUTOCOMPLETE_SETTINGS_KEY,
  DEFAULT_AUTOCOMPLETE_SETTINGS,
  useAutocompleteSettings,
} from "./autocompleteSettings";
import { cleanSuggestion } from "./cleanSuggestion";
import { nameMatches, wordBeforeCaret } from "./nameCompletion";
import { contextBlocks, contextTextOf, systemPrompt } from "./prompts";
import { suggestionListPlacement } from "./suggestionList";

describe("cleanSuggestion", () => {
  const longSentence = "The lighthouse keeper climbed the hundred iron steps every single evening";
  it.each([
    [
      "a repeated last sentence is removed",
      "It rained. She opened the door.",
      "She opened the door. A cold wind blew in.",
      "A cold wind blew in.",
    ],
    [
      "in any letter case, with the separators after it",
      "It rained. She opened the door",
      "she OPENED the door, and waited.",
      "and waited.",
    ],
    [
      "an earlier one of the last three sentences",
      "It rained! She opened the door. Nothing.",
      "It rained; the gutters sang.",
      "the gutters sang.",
    ],
    [
      "a suggestion that is only that sentence stays",
      "It rained. She opened the door.",
      "  She opened the door.  ",
      "She opened the door.",
    ],
    [
      "a sentence before the last three is kept",
      "One went. Two went. Three went. Four went.",
      "One went. Five went.",
      "One went. Five went.",
    ],
    [
      "a long sentence repeated for its first 50 characters loses the common start",
      `Dusk fell. ${longSentence}.`,
      "The lighthouse keeper climbed the hundred iron steps, counting them.",
      "counting them.",
    ],
    [
      "a long sentence repeated for less than 50 characters is kept",
      `Dusk fell. ${longSentence}.`,
      "The lighthouse keeper climbed the ladder.",
      "The lighthouse keeper climbed the ladder.",
    ],
    ["no overlap: only trimmed", "It rained.", "\n  A gull cried.  \n", "A gull cried."],
  ])("%s", (_name, context, suggestion, expected) => {
    expect(cleanSuggestion(suggestion, context)).toBe(expected);
  });
});

describe("the system prompts", () => {
  const blocks = "STORY BIBLE:\nMara, a courier.";
  const critical = "CRITICAL INSTRUCTIONS:";
  const proseOnly = "- Respond with ONLY the prose text - no analysis, no explanations, no commentary";

  it("minimal mode", () => {
    expect(systemPrompt("minimal", blocks).split("\n")).toEqual([
      "You are a writing assistant providing minimal, thoughtful suggestions only when the author seems stuck.",
      "",
      "STORY BIBLE:",
      "Mara, a courier.",
      "",
      "Given the text context, provide 3 different ways the author could continue. Each suggestion should:",
      "- Be 1-2 sentences maximum",
      "- Match the author's established voice and style",
      "- Maintain consistency with characters and plot",
      "- Offer meaningfully different directions",
      "",
      critical,
      proseOnly,
      "- Do NOT use JSON, markdown, headers, or any formatting",
      '- Do NOT include phrases like "Here are suggestions" or "Option 1"',
      "- Do NOT repeat any text that already exists in the context",
      "- Provide exactly 3 suggestions, each on its own line, separated by a blank line",
      "- Write as if you ARE the author continuing the story",
      "",
      "Example format:",
      "[First suggestion text here]",
      "",
      "[Second suggestion text here]",
      "",
      "[Third suggestion text here]",
    ]);
  });

  const agentEnd = [
    "Given the text context, draft the next section of the manuscript. Your draft should:",
    "- Continue naturally from where the text left off",
    "- Be 3-5 paragraphs long (substantial content, 300-500 words)",
    "- Match the author's established voice, tone, and style perfectly",
    "- Maintain character consistency and plot logic",
    "- Advance the narrative meaningfully",
    "- Feel like it was written by the author, not by AI",
    "",
    critical,
    proseOnly,
    "- Do NOT use JSON, markdown, headers (like # ANALYSIS), or any formatting",
    '- Do NOT include meta-text like "Here\'s the continuation" or "This section..."',
    "- Do NOT repeat any text that already exists in the context",
    "- Write as if you ARE the author continuing the story",
    "- Start writing immediately with the narrative continuation",
  ];
  const agentStart =
    "You are an AI writing agent helping draft a full manuscript. Your role is to continue writing the narrative in substantial chunks.";

  it("agent mode with an instruction, and without one (blank counts as none)", () => {
    expect(systemPrompt("agent", "", "  Mara finds the letter ").split("\n")).toEqual([
      agentStart,
      "",
      "",
      "",
      "SPECIFIC INSTRUCTION: Mara finds the letter",
      "",
      ...agentEnd,
    ]);
    for (const instruction of ["", "  \n "]) {
      const prompt = systemPrompt("agent", blocks, instruction);
      expect(prompt.split("\n")).toEqual([
        agentStart,
        "",
        "STORY BIBLE:",
        "Mara, a courier.",
        "",
        ...agentEnd,
      ]);
      expect(prompt).not.toContain("SPECIFIC INSTRUCTION");
    }
  });

  it("full mode", () => {
    expect(systemPrompt("full", blocks).split("\n")).toEqual([
      "You are an AI writing assistant helping the author maintain flow and consistency.",
      "",
      "STORY BIBLE:",
      "Mara, a courier.",
      "",
      "Given the text context, draft a substantial continuation of 4-5 paragraphs that would naturally continue the narrative. ",
      "Your continuation should:",
      "- Seamlessly continue from where the author left off",
      "- Be substantial - aim for 300-500 words (4-5 full paragraphs)",
      "- Match the established voice, tone, and style perfectly",
      "- Maintain character consistency and plot logic",
      "- Advance the narrative meaningfully",
      "- Feel like it was written by the author, not by AI",
      "",
      critical,
      proseOnly,
      "- Do NOT use JSON, markdown, headers, or any formatting",
      "- Do NOT repeat any text that already exists in the context",
      "- Write as if you ARE the author continuing the story",
      "- Start writing immediately with the narrative continuation",
      "- Write 4-5 full paragraphs of substantial content",
    ]);
  });
});

describe("the context", () => {
  it("joins the enabled, present blocks in order and cuts the voice sample at 2,000 characters", () => {
    const voice = "v".repeat(2500);
    const settings = { ...DEFAULT_AUTOCOMPLETE_SETTINGS, customVoicePrompt: voice };
    const sources = { storyBible: "Mara.", authorBlueprint: "Short lines." };
    expect(contextBlocks(settings, sources)).toBe(
      `STORY BIBLE:\nMara.\n\nAUTHOR STYLE:\nShort lines.\n\nVOICE REFERENCE:\n${"v".repeat(2000)}`,
    );
    expect(contextBlocks({ ...settings, useStoryBible: false, customVoicePrompt: " " }, sources)).toBe(
      "AUTHOR STYLE:\nShort lines.",
    );
    expect(contextBlocks(settings, { storyBible: "  ", authorBlueprint: null })).toBe(
      `VOICE REFERENCE:\n${"v".repeat(2000)}`,
    );
  });

  it("sends the last 2,000 characters in agent mode, else the last 500", () => {
    const text = "a".repeat(1000) + "b".repeat(2000);
    expect(contextTextOf(text, "agent")).toBe("b".repeat(2000));
    expect(contextTextOf(text, "full")).toBe("b".repeat(500));
    expect(contextTextOf("short", "minimal")).toBe("short");
  });
});

describe("the suggestion list's place", () => {
  const window = { width: 1200, height: 900 };
  it.each([
    ["under the caret", { left: 300, bottom: 200 }, window, { left: 300, top: 210 }],
    ["kept inside the right edge", { left: 1000, bottom: 200 }, window, { left: 780, top: 210 }],
    ["kept inside the left edge", { left: 2, bottom: 200 }, window, { left: 10, top: 210 }],
    [
      "above the caret with less than 400 px below it",
      { left: 300, bottom: 600 },
      window,
      { left: 300, top: 180 },
    ],
    ["with exactly 400 px below still under it", { left: 300, bottom: 500 }, window, { left: 300, top: 510 }],
    [
      "never above the window's top",
      { left: 300, bottom: 300 },
      { width: 1200, height: 500 },
      { left: 300, top: 10 },
    ],
  ])("%s", (_name, caret, viewport, placement) => {
    expect(suggestionListPlacement(caret, viewport)).toEqual(placement);
  });
});

describe("name completion", () => {
  const names = ["Marabel", "Marcus", "Mara", "Maris", "Marlow", "Marnie", "Marta", "Oskar"].sort();

  it.each([
    ["the word at the end of the run", "She saw Mar", 11, "Mar"],
    ["a caret inside a word offers nothing", "She saw Marcus", 11, null],
    ["after punctuation", "(Mar", 4, "Mar"],
    ["apostrophes and hyphens belong to the word", "O’Ne", 4, "O’Ne"],
    ["two letters are too few", "Ma", 2, null],
    ["a lower-case start is no name", "mar", 3, null],
    ["a word glued to a letter before it is not a start", "xMar", 4, null],
    ["a caret before a space", "Mar went", 3, "Mar"],
  ])("%s", (_name, text, offset, word) => {
    expect(wordBeforeCaret(text, offset)).toBe(word);
  });

  it("offers up to five names in order, nothing for a complete name or the dismissed prefix", () => {
    expect(nameMatches("Mar", names, null)).toEqual(["Mara", "Marabel", "Marcus", "Maris", "Marlow"]);
    expect(nameMatches("Marc", names, null)).toEqual(["Marcus"]);
    expect(nameMatches("Mara", names, null)).toEqual([]);
    expect(nameMatches("Mar", names, "Mar")).toEqual([]);
    expect(nameMatches("Marc", names, "Mar")).toEqual(["Marcus"]);
    expect(nameMatches("mar", names, null)).toEqual([]);
  });
});

describe("the autocompletion settings", () => {
  beforeEach(() => {
    window.localStorage.clear();
    useAutocompleteSettings.setState(DEFAULT_AUTOCOMPLETE_SETTINGS);
  });

  it("persists every field under its key and reads back only values of the right kind", async () => {
    useAutocompleteSettings.getState().setMode("agent");
    useAutocompleteSettings.getState().setUseStoryBible(false);
    useAutocompleteSettings.getState().setCustomVoicePrompt("Sample.");
    expect(JSON.parse(window.localStorage.getItem(AUTOCOMPLETE_SETTINGS_KEY) ?? "").state).toEqual({
      mode: "agent",
      useStoryBible: false,
      useAuthorBlueprint: true,
      customVoicePrompt: "Sample.",
    });

    useAutocompleteSettings.setState(DEFAULT_AUTOCOMPLETE_SETTINGS);
    window.localStorage.setItem(
      AUTOCOMPLETE_SETTINGS_KEY,
      JSON.stringify({ state: { mode: "loud", useStoryBible: "no", useAuthorBlueprint: false }, version: 0 }),
    );
    await useAutocompleteSettings.persist.rehydrate();
    const { mode, useStoryBible, useAuthorBlueprint, customVoicePrompt } = useAutocompleteSettings.getState();
    expect({ mode, useStoryBible, useAuthorBlueprint, customVoicePrompt }).toEqual({
      ...DEFAULT_AUTOCOMPLETE_SETTINGS,
      useAuthorBlueprint: false,
    });
  });
});
