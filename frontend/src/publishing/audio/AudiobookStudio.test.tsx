// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { ManuscriptText } from "@/api/records";
import "@/i18n";
import { useDemoStore } from "@/demo/demoStore";
import { currentStory } from "@/demo/story";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { aChapter, aProject } from "../../../tests/helpers/records";
import { useAudioProgressStore } from "./audioProgressStore";
import { AudiobookStudio } from "./AudiobookStudio";
import * as narrationService from "./narrationService";

type NarrationServiceModule = typeof narrationService;
const { fetchVoices, textToSpeech } = narrationService;

vi.mock("./narrationService", async (original) => ({
  ...(await original<NarrationServiceModule>()),
  fetchVoices: vi.fn(() => Promise.reject(new Error("offline"))),
  textToSpeech: vi.fn((text: string) =>
    Promise.resolve({ audioUrl: `https://audio.example/${text.length}.mp3`, cost: 0.01, duration: 3 }),
  ),
}));

const project = aProject();
const chapters = [
  aChapter({ id: "c1", title: "Landfall", order_index: 0 }),
  aChapter({ id: "c2", title: "Harbour", order_index: 1 }),
  aChapter({ id: "c3", title: "Blank", order_index: 2 }),
];
/** The native plain text: markup, anchors and notes already left out. */
const texts: ManuscriptText[] = [
  { chapterId: "c1", sceneId: null, title: "Landfall", text: "The ship came in." },
  { chapterId: "c2", sceneId: null, title: "Harbour", text: "Harbour Gulls cried. a < b and c > d" },
  { chapterId: "c2", sceneId: "s1", title: "Scene", text: "Scene text." },
  { chapterId: "c3", sceneId: null, title: "Blank", text: "  " },
];
const narration = {
  chapterId: "c1",
  voiceId: "eve",
  voiceName: "Eve",
  audioUrl: "https://audio.example/c1.mp3",
  generatedAt: "2026-01-01T00:00:00.000Z",
  charCount: 17,
};

let bridge: FakeBridge;
let preferences: Map<string, string>;

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

beforeEach(() => {
  preferences = new Map([
    ["audio_progress", JSON.stringify(["c1"])],
    ["audio_meta_c1", JSON.stringify(narration)],
  ]);
  bridge = installFakeBridge((cmd, args) => {
    if (cmd === "get_chapters") return chapters;
    if (cmd === "get_manuscript_texts") return texts;
    if (cmd === "get_preference") return preferences.get(args.key as string) ?? null;
    if (cmd === "set_preference") return void preferences.set(args.key as string, args.value as string);
    throw new Error(`unexpected ${cmd}`);
  });
  useProjectStore.setState({ currentProject: project });
  useAudioProgressStore.getState().clearCache();
  vi.mocked(textToSpeech).mockClear();
});

afterEach(() => bridge.uninstall());

describe("AudiobookStudio", () => {
  it("narrates only the missing chapters with text, saves them, and then offers to compile", async () => {
    render(<AudiobookStudio />);
    await settle();
    expect(screen.getByText("1 of 3 chapters narrated")).toBeTruthy();
    expect(screen.queryByTestId("compile-section")).toBeNull();

    fireEvent.click(screen.getByText("Generate All Missing"));
    await settle();
    await settle();

    expect(vi.mocked(textToSpeech).mock.calls).toEqual([
      [
        "Harbour Gulls cried. a < b and c > d",
        expect.objectContaining({ id: "eve" }),
        "audiobook_production",
      ],
    ]);
    expect(JSON.parse(preferences.get("audio_progress") ?? "")).toEqual(["c1", "c2"]);
    expect(JSON.parse(preferences.get("audio_meta_c2") ?? "")).toMatchObject({
      chapterId: "c2",
      voiceName: "Eve",
      cost: 0.01,
      duration: 3,
      charCount: texts[1]?.text.length,
    });
    expect(screen.getByText("2 of 3 chapters narrated")).toBeTruthy();
    expect(screen.getByTestId("compile-section").textContent).toContain(
      "Combine all 2 narrated chapters into a single downloadable audiobook file",
    );
    expect(bridge.calls.some((call) => call.cmd === "read_chapter_content")).toBe(false);
  });

  it("while a demo runs, shows the demo novel's chapters and narrates them without the service or a write", async () => {
    vi.useFakeTimers();
    const story = currentStory();
    useDemoStore.getState().startDemo("audiobook-studio", [], currentStory());
    vi.mocked(fetchVoices).mockClear();
    try {
      const { container } = render(<AudiobookStudio />);
      await act(() => vi.advanceTimersByTimeAsync(0));
      const row = (i: number) => container.querySelector(`[data-demo-id=audiobook-chapter-${i}]`);
      expect(row(0)?.getAttribute("data-chapter-id")).toBe("demo-ch-0");
      expect(row(0)?.textContent).toContain(story.chapters[0]?.title);
      expect(row(1)?.textContent).toContain("1500 words");
      const generate = container.querySelector<HTMLElement>("[data-demo-id=audiobook-generate-0]");
      if (!generate) throw new Error("no generate button");
      fireEvent.click(generate);
      await act(() => vi.advanceTimersByTimeAsync(2499));
      expect(row(0)?.getAttribute("data-narrated")).toBe("false");
      await act(() => vi.advanceTimersByTimeAsync(1));
      expect(row(0)?.getAttribute("data-narrated")).toBe("true");
      expect(row(0)?.textContent).toContain("Eve");
    } finally {
      useDemoStore.getState().stopDemo();
      vi.useRealTimers();
    }
    expect(bridge.calls).toEqual([]);
    expect(textToSpeech).not.toHaveBeenCalled();
    expect(fetchVoices).not.toHaveBeenCalled();
  });
});
