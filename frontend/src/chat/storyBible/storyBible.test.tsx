// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";
import "@/i18n";
import { useChatStore } from "@/stores/chatStore";
import { PROGRESS_INTERVAL_MS } from "@/stores/generationProgress";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type Answer, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { aChapter, aProject } from "../../../tests/helpers/records";
import { ContextResources } from "../ContextResources";
import { assembleStoryBible, emptyCharacter, initialForm, type BuilderForm } from "./builderForm";
import { textCounts } from "./counts";
import { StoryBibleEditor } from "./StoryBibleEditor";

const project = aProject();
const chatDefaults = useChatStore.getState();
let bridge: FakeBridge;

function useBridge(answer: Answer = () => null) {
  bridge.uninstall();
  bridge = installFakeBridge(answer);
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const alerts = () =>
  bridge.calls.filter((call) => call.cmd === "plugin:dialog|message").map((c) => c.args.message);

function withWords(...counts: number[]) {
  useProjectStore.setState({
    chapters: counts.map((word_count, at) => aChapter({ id: `c${at}`, word_count })),
  });
}

beforeEach(() => {
  useChatStore.setState(chatDefaults, true);
  useSessionStore.setState({ user: null, token: "tok", loading: false });
  useProjectStore.setState({ currentProject: project, chapters: [] });
  bridge = installFakeBridge();
});

afterEach(() => {
  bridge.uninstall();
  vi.useRealTimers();
});

describe("assembling the builder's Markdown", () => {
  const form = (fields: Partial<BuilderForm>): BuilderForm => ({ ...initialForm(null), ...fields });
  it.each<[string, BuilderForm, string]>([
    [
      "one named character with traits only",
      form({ characters: [{ ...emptyCharacter(), name: "Name", traits: "x" }, emptyCharacter()] }),
      "# CHARACTER PROFILES\n\n## Name\n**Traits:** x",
    ],
    ["subplots keep their place", form({ subplots: ["a", " ", "c"] }), "# SUBPLOTS\n\n1. a\n3. c"],
    [
      "an existing story bible saved unchanged",
      initialForm("# Old\n\ntext"),
      "# ADDITIONAL NOTES\n\n# Old\n\ntext",
    ],
    ["an empty form", initialForm(null), ""],
    [
      "a full form in section order",
      {
        characters: [{ name: "Ada", description: "d", traits: "t", relationships: "r", arc: "a" }],
        plotSummary: "plot",
        subplots: ["s"],
        timeline: "time",
        locations: [
          { name: "Quay", description: "wet", significance: "start" },
          { name: "", description: "ignored", significance: "" },
        ],
        worldBuilding: "world",
        themes: [
          { name: "Loss", description: "grief" },
          { name: "Hope", description: "" },
        ],
        toneAndStyle: "tone",
        additionalNotes: "notes",
      },
      [
        "# CHARACTER PROFILES\n\n## Ada\n**Description:** d\n\n**Traits:** t\n\n**Relationships:** r\n\n**Character Arc:** a\n\n\n",
        "# PLOT SUMMARY\n\nplot\n\n",
        "# SUBPLOTS\n\n1. s\n\n",
        "# TIMELINE\n\ntime\n\n",
        "# LOCATIONS\n\n## Quay\n**Description:** wet\n\n**Significance:** start\n\n\n",
        "# THEMES AND MOTIFS\n\n## Loss\ngrief\n\n## Hope\n",
        "# TONE AND STYLE\n\ntone\n\n",
        "# WORLD-BUILDING\n\nworld\n\n",
        "# ADDITIONAL NOTES\n\nnotes",
      ].join(""),
    ],
  ])("%s", (_name, input, expected) => {
    expect(assembleStoryBible(input)).toBe(expected);
  });
});

describe("the word thresholds", () => {
  it.each([
    [4990, true, "Write 10 more words to unlock"],
    [5000, false, undefined],
  ])("story bible at %i words: Generate disabled %s", async (words, disabled, hint) => {
    withWords(words - 1000, 1000);
    render(<ContextResources />);
    const [generate] = screen.getAllByRole("button", { name: "Generate" });
    if (!generate) throw new Error("no Generate button");
    expect(generate.hasAttribute("disabled")).toBe(disabled);
    expect(generate.getAttribute("title") ?? undefined).toBe(hint);
    expect(screen.getByText(`${words.toLocaleString()} / 5,000 words`)).toBeTruthy();
  });

  it.each([
    [2999, true],
    [3000, false],
  ])("author blueprint at %i words: locked %s", (words, locked) => {
    withWords(words);
    render(<ContextResources />);
    expect(
      screen.queryByText(`⚠️ Write more to unlock (${words.toLocaleString()} / 3,000 words)`) !== null,
    ).toBe(locked);
    expect(screen.getAllByRole("button", { name: "Generate" })).toHaveLength(locked ? 1 : 2);
  });
});

describe("generating", () => {
  it("rotates the progress from the second entry, wrapping, and stores the answer with the model", async () => {
    vi.useFakeTimers();
    let finish: (text: string) => void = () => {};
    useBridge((cmd) =>
      cmd === "generate_story_bible" ? new Promise((resolve) => (finish = resolve)) : null,
    );
    useChatStore.getState().setModel("m-1");
    const running = useChatStore.getState().generateStoryBible(project.id, project.path);
    const message = () => useChatStore.getState().bibleProgressMessage;
    expect(useChatStore.getState().isGeneratingBible).toBe(true);
    expect(message()).toBe("Initializing...");
    await vi.advanceTimersByTimeAsync(PROGRESS_INTERVAL_MS);
    expect(message()).toBe("Identifying characters...");
    await vi.advanceTimersByTimeAsync(PROGRESS_INTERVAL_MS * 9);
    expect(message()).toBe("Finalizing story bible...");
    await vi.advanceTimersByTimeAsync(PROGRESS_INTERVAL_MS);
    expect(message()).toBe("Reading manuscript...");
    finish("# Bible");
    await running;
    expect(useChatStore.getState()).toMatchObject({
      storyBible: "# Bible",
      isGeneratingBible: false,
      bibleProgressMessage: "",
    });
    expect(bridge.calls.find((call) => call.cmd === "generate_story_bible")?.args).toMatchObject({
      projectId: project.id,
      model: "m-1",
      apiKey: "tok",
    });
  });

  it("a failed blueprint is reported, raised and alerted, and leaves the stored one alone", async () => {
    useChatStore.setState({ authorBlueprint: "old voice" });
    useBridge((cmd) => {
      if (cmd === "generate_author_blueprint") throw new Error("service down");
      return null;
    });
    await expect(useChatStore.getState().generateAuthorBlueprint(project.id, project.path)).rejects.toThrow();
    expect(useChatStore.getState()).toMatchObject({
      authorBlueprint: "old voice",
      isGeneratingBlueprint: false,
    });
    const report = bridge.calls.find((call) => call.cmd === "report_crash");
    expect(JSON.stringify(report?.args)).toContain("author_blueprint");

    render(<ContextResources />);
    fireEvent.click(screen.getByRole("button", { name: "Regenerate" }));
    await settle();
    await settle();
    expect(alerts()).toEqual([expect.stringMatching(/^Failed to generate author blueprint: .*service down/)]);
  });
});

describe("saving by hand", () => {
  it("the builder keeps an existing bible as notes; saving stores it and reloads the thread", async () => {
    let stored = "# Old";
    useBridge((cmd, args) => {
      if (cmd === "save_story_bible") stored = String(args.content);
      if (cmd === "get_story_bible") return stored;
      if (cmd === "get_chat_history") return [];
      return null;
    });
    useChatStore.setState({ storyBible: "# Old" });
    render(<ContextResources />);
    fireEvent.click(screen.getByRole("button", { name: "Builder" }));
    fireEvent.click(screen.getByRole("button", { name: "Save Story Bible" }));
    await settle();
    expect(stored).toBe("# ADDITIONAL NOTES\n\n# Old");
    expect(useChatStore.getState().storyBible).toBe(stored);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("a failed save alerts and keeps the window open", async () => {
    useBridge((cmd) => {
      if (cmd === "save_story_bible") throw new Error("disk full");
      return null;
    });
    useChatStore.setState({ storyBible: "# Old" });
    render(<ContextResources />);
    fireEvent.click(screen.getByRole("button", { name: "Text" }));
    fireEvent.click(screen.getByRole("button", { name: "Save Changes" }));
    await settle();
    expect(alerts()).toEqual([expect.stringMatching(/^Failed to save story bible: .*disk full/)]);
    expect(useChatStore.getState().storyBible).toBe("# Old");
    expect(screen.getByRole("dialog", { name: "Edit Story Bible (Text)" })).toBeTruthy();
  });
});

describe("the text editor", () => {
  it.each([
    ["", 0, 0],
    ["  two\twords \n", 13, 2],
    ["é—dash", 6, 1],
  ])("counts %j as %i characters and %i words", (text, characters, words) => {
    expect(textCounts(text)).toEqual({ characters, words });
  });

  it("opens on the preview; Reset restores the opening text and Save hands over the edit", () => {
    const onSave = vi.fn();
    render(<StoryBibleEditor initialText="# Start" onSave={onSave} onCancel={() => {}} />);
    expect(screen.getByRole("heading", { name: "Start" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    const area = screen.getByPlaceholderText(
      "Write your story bible here... (Markdown formatting supported)",
    );
    expect(area.getAttribute("spellcheck")).toBe("true");
    expect(area.getAttribute("lang")).toBe("en-US");
    fireEvent.change(area, { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Preview" }));
    expect(screen.getByText("No content yet...")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Reset" }));
    expect(screen.getByText("7 characters · 2 words")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Save Changes" }));
    expect(onSave).toHaveBeenCalledWith("# Start");
  });
});
