// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { DefaultVoices, type Voice } from "./narrationService";
import { voiceGroups, voiceLabel, voicesAfterFetch } from "./voices";

const voices: Voice[] = [
  { id: "eve", name: "Eve", provider: "xai" },
  { id: "nova", name: "Nova", provider: "openai", description: "Bright" },
  { id: "mine", name: "Mine", provider: "grok", category: "cloned" },
  { id: "wave", name: "Wave", provider: "google" },
  { id: "odd", name: "Odd" },
  { id: "eleven", name: "Eleven", provider: "elevenlabs" },
];

describe("voice choice", () => {
  it.each([
    ["readAloud", ["Grok Voice", "OpenAI", "Custom Voices", "Google", "Other", "Elevenlabs"]],
    ["studio", ["Grok Voice", "Openai", "Custom Voices", "Google", "Other", "Elevenlabs"]],
  ] as const)("names the groups of %s", (tool, names) => {
    expect(voiceGroups(voices, tool).map((group) => group.name)).toEqual(names);
  });

  it("labels a voice with its description and marks cloned ones", () => {
    expect(voices.map(voiceLabel).slice(0, 3)).toEqual(["Eve", "Nova - Bright", "Mine (Custom)"]);
  });

  it("falls back to the five default voices and Eve when the list cannot be had", () => {
    const after = voicesAfterFetch(null, { voices: [], chosenId: "" });
    expect(after.voices.map((voice) => voice.id)).toEqual(["eve", "ara", "rex", "sal", "leo"]);
    expect(after.voices.every((voice) => voice.provider === "grok" && voice.category === "default")).toBe(
      true,
    );
    expect(after.chosenId).toBe("eve");
    expect(voicesAfterFetch(null, { voices, chosenId: "nova" }).chosenId).toBe("nova");
  });

  it("takes a fetched list, choosing its first voice only when none is chosen; an empty answer changes nothing", () => {
    expect(voicesAfterFetch(voices, { voices: DefaultVoices, chosenId: "" }).chosenId).toBe("eve");
    expect(voicesAfterFetch(voices.slice(1), { voices: DefaultVoices, chosenId: "rex" }).chosenId).toBe(
      "rex",
    );
    expect(voicesAfterFetch([], { voices: DefaultVoices, chosenId: "rex" }).voices).toBe(DefaultVoices);
  });
});
