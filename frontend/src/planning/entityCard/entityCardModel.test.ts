// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import {
  answerTraits,
  cleanMarkdown,
  layGeneratedFields,
  physicalPrompt,
  recordToSave,
  researchLink,
  traitsPrompt,
  variationPrompt,
} from "./entityCardModel";

describe("the enhance prompts", () => {
  it("cut the physical description at 200 characters with an ellipsis and the traits at 100", () => {
    const long = "a".repeat(250);
    expect(physicalPrompt({ name: "Mara", physical_description: long })).toBe(
      "Enhance the physical_description for Mara. Be vivid but concise (max 500 words). Return ONLY plain " +
        `text, no markdown. Current: ${"a".repeat(200)}...`,
    );
    expect(physicalPrompt({ name: "Mara", physical_description: "", description: "tall" })).toMatch(
      /Current: tall$/,
    );
    expect(physicalPrompt({ name: "Mara", physical_description: "a".repeat(200) })).toMatch(/a{200}$/);
    const traits = Array.from({ length: 30 }, (_, index) => `trait${index}`);
    const prompt = traitsPrompt({ name: "Mara", personality_traits: traits });
    expect(prompt).toBe(
      "Generate personality traits for Mara. Return ONLY comma-separated list, no markdown. Current: " +
        traits.join(", ").slice(0, 100),
    );
  });
});

describe("the answer cleaner", () => {
  it.each([
    ["headings", "## Look\nTall", "Look\nTall"],
    ["bold and italics", "**very** tall and *lean*", "very tall and lean"],
    ["backticks", "wears `armour`", "wears armour"],
    ["bullets", "- brave\n* kind\n+ sly", "brave\nkind\nsly"],
    ["numbering", "1. brave\n12. kind", "brave\nkind"],
    ["four newlines", "one\n\n\n\ntwo", "one\n\ntwo"],
    ["outer white space", "  tall \n", "tall"],
  ])("removes %s", (_, answer, cleaned) => {
    expect(cleanMarkdown(answer)).toBe(cleaned);
  });
});

describe("traits", () => {
  it("an answer splits at commas and newlines, drops empty items and keeps ten", () => {
    expect(answerTraits("brave, , kind\nsly,")).toEqual(["brave", "kind", "sly"]);
    expect(answerTraits(Array.from({ length: 12 }, (_, index) => `t${index}`).join(","))).toHaveLength(10);
  });

  it("a typed traits text is saved as its non-empty traits", () => {
    expect(recordToSave({ id: "c1", personality_traits: " brave,, curious ,stubborn, " })).toEqual({
      id: "c1",
      personality_traits: ["brave", "curious", "stubborn"],
    });
    expect(recordToSave({ id: "c1", personality_traits: ["kept"] }).personality_traits).toEqual(["kept"]);
  });
});

describe("image prompts", () => {
  it.each([
    [0, 3, false, "A keep"],
    [1, 3, false, "A keep. (Variation 2: slightly different interpretation)"],
    [2, 3, false, "A keep. (Variation 3: slightly different interpretation)"],
    [0, 1, false, "A keep"],
    [0, 2, true, "A keep"],
    [1, 2, true, "A keep. (Variation 2)"],
  ])("request %i of %i (enhanced: %s)", (index, total, enhanced, prompt) => {
    expect(variationPrompt("A keep", index, total, enhanced)).toBe(prompt);
  });
});

describe("a generated profile", () => {
  it("fills only the kind's editable text fields, never the id, project or picture", () => {
    const edited = { id: "c1", project_id: "p1", image_url: null, name: "Mara", role: "lead" };
    const laid = layGeneratedFields(
      edited,
      {
        id: "other",
        project_id: "p2",
        image_url: "https://evil.example/x.png",
        role: "mentor",
        background: "Raised by the sea.",
        personality_traits: ["calm", "wry"],
        age: 41,
      },
      "character",
    );
    expect(laid).toEqual({
      ...edited,
      role: "mentor",
      background: "Raised by the sea.",
      personality_traits: ["calm", "wry"],
    });
    expect(layGeneratedFields(edited, "not a profile", "character")).toEqual(edited);
    // A location's profile takes location fields only.
    expect(layGeneratedFields({ id: "l1" }, { geography: "hills", motivations: "none" }, "location")).toEqual(
      {
        id: "l1",
        geography: "hills",
      },
    );
  });
});

describe("research links", () => {
  it.each([
    ["https://example.com/a", "https://example.com/a"],
    ["http://example.com/", "http://example.com/"],
    ["javascript:alert(1)", null],
    ["JAVASCRIPT:alert(1)", null],
    ["data:text/html,<b>x</b>", null],
    ["file:///etc/passwd", null],
    ["not a url", null],
    [42, null],
  ])("%s", (url, link) => {
    expect(researchLink(url)).toBe(link);
  });
});
