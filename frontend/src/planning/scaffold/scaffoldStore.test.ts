// SPDX-License-Identifier: MIT
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";
import type { StoryContent } from "@/records/storyContent";
import "@/i18n";
import { useDemoStore } from "@/demo/demoStore";
import { currentStory } from "@/demo/story";

import { startFakeService, type FakeService, type ServiceRequest } from "../../../tests/helpers/fakeService";
import { createScaffoldStore } from "./scaffoldStore";
import { sessionsKey } from "./sessions";

let service: FakeService;
/** The phase answers by the start of the request's message; details answers by their first chapter. */
let answers: { beatSheet: unknown; status: number; brokenBatchFrom: number | null };

const bodyOf = (request: ServiceRequest) => JSON.parse(request.body) as Record<string, unknown>;
const listedChapters = (count: number) =>
  Array.from({ length: count }, (_, index) => ({ title: `C${index + 1}`, order: index + 1, summary: "S" }));

beforeAll(async () => {
  service = await startFakeService((request) => {
    if (answers.status !== 200) return { status: answers.status, body: { error: "overloaded" } };
    const message = String(bodyOf(request).message);
    if (message.startsWith("Based on our entire conversation")) {
      return { status: 200, body: { message: answers.beatSheet, cost: 0.01 } };
    }
    if (message.startsWith("Using this story structure:")) {
      return { status: 200, body: { message: JSON.stringify({ chapters: listedChapters(25) }), cost: 0.02 } };
    }
    const [, first, last] = /chapters (\d+) through (\d+)/.exec(message) ?? [];
    if (Number(first) === answers.brokenBatchFrom)
      return { status: 200, body: { message: "{ broken", cost: 0 } };
    const detailed = listedChapters(Number(last))
      .slice(Number(first) - 1)
      .map((chapter) => ({ order: chapter.order, goals: [`Goal ${chapter.order}`], keyBeats: ["Beat"] }));
    return { status: 200, body: { message: JSON.stringify({ chapters: detailed }), cost: 0.001 } };
  });
});

afterAll(() => service.close());

beforeEach(() => {
  vi.stubEnv("VITE_SERVICE_URL", service.url);
  useSessionStore.setState({ token: "tok", loading: false });
  answers = {
    beatSheet:
      'Here it is:\n```json\n{"totalWordCount": 90000, "themes": ["home"], "acts": [{"name": "Act 1", "chapterRange": "1-8", "description": "Away."}]}\n```',
    status: 200,
    brokenBatchFrom: null,
  };
  service.requests.length = 0;
  window.localStorage.clear();
});

afterEach(() => {
  vi.unstubAllEnvs();
  useSessionStore.setState({ token: null });
});

function conversation() {
  const store = createScaffoldStore("p1", "/projects/p1");
  store.getState().start();
  store.setState((state) => ({
    messages: [...state.messages, { role: "user", content: "A lighthouse story" }],
  }));
  return store;
}

describe("scaffold generation", () => {
  it("asks for 25 chapters without a count, details them in batches of 8, 8, 8 and 1, and keeps a broken batch", async () => {
    answers.brokenBatchFrom = 9;
    const store = conversation();
    await store.getState().generate();

    const bodies = service.requests.map(bodyOf);
    expect(String(bodies[1]?.message)).toContain("Generate the full list of 25 chapters");
    expect(
      bodies.slice(2).map((body) => /chapters (\d+ through \d+)/.exec(String(body.message))?.[1]),
    ).toEqual(["1 through 8", "9 through 16", "17 through 24", "25 through 25"]);
    for (const body of bodies) {
      expect(body).toMatchObject({
        stream: true,
        maxTokens: 16384,
        feature: "scaffold",
        contextScope: "project",
      });
      expect(body.conversationHistory).toEqual(store.getState().messages);
      expect(String(body.systemMessage)).toMatch(/Just the raw JSON object\.$/);
    }

    const { step, proposal, costSoFar, phases } = store.getState();
    expect(step).toBe("review");
    expect(phases.map((phase) => phase.status)).toEqual(["complete", "complete", "complete"]);
    expect(costSoFar).toBeCloseTo(0.01 + 0.02 + 3 * 0.001);
    expect(proposal?.chapters).toHaveLength(25);
    expect(proposal?.chapters[0]).toMatchObject({
      goals: ["Goal 1"],
      keyBeats: ["Beat"],
      suggestedWordCount: 4000,
    });
    expect(proposal?.chapters[8]).toMatchObject({ title: "C9", goals: [], keyBeats: [], scenes: [] });
    expect(proposal?.chapters[24]?.goals).toEqual(["Goal 25"]);
    expect(proposal).toMatchObject({ overallSummary: "Away.", totalWordCount: 90000, themes: ["home"] });

    const [stored] = JSON.parse(window.localStorage.getItem(sessionsKey("p1")) ?? "[]");
    expect(stored).toMatchObject({ title: "A lighthouse story", projectPath: "/projects/p1" });
    expect(stored.proposal.chapters).toHaveLength(25);
  });

  it.each([
    ["a failed request", () => (answers.status = 500), "Phase call failed: 500 "],
    [
      "an unreadable beat sheet",
      () => (answers.beatSheet = "no json here"),
      "Failed to parse beat sheet response",
    ],
  ])("returns to the chat with the reason after %s", async (_, arrange, reason) => {
    arrange();
    const store = conversation();
    await store.getState().generate();
    const { step, messages } = store.getState();
    expect(step).toBe("chat");
    expect(messages.at(-1)?.content).toContain(`I hit an issue during scaffold generation: ${reason}`);
    expect(messages.at(-1)?.content).toMatch(/Would you like me to try again\?$/);
  });

  it("goes back to the chat without a request when nobody is signed in", async () => {
    useSessionStore.setState({ token: null });
    const store = conversation();
    await store.getState().generate();
    expect(store.getState().step).toBe("chat");
    expect(service.requests).toHaveLength(0);
  });
});

describe("scaffold while a demo runs", () => {
  const scene = (title: string, conflict: string) => ({
    title,
    summary: `${title} happens`,
    mood: "",
    povCharacter: "",
    location: "",
    conflict,
  });
  const story = {
    ...currentStory(),
    logline: "A keeper's secret",
    targetWordCount: 0,
    chapters: [
      { title: "Fog", summary: "Arrival", scenes: [scene("Ferry", "She will not go")] },
      { title: "Log", summary: "Pages", scenes: [] },
      { title: "Storm", summary: "Truth", scenes: [] },
    ],
  } satisfies StoryContent;

  beforeEach(() => {
    vi.useFakeTimers();
    useDemoStore.getState().setStoryContent(story);
    useDemoStore.getState().startDemo("magic-scaffold", [], currentStory());
  });

  afterEach(() => {
    useDemoStore.getState().stopDemo();
    vi.useRealTimers();
  });

  it("answers a message with the next queued reply word by word, without a request", async () => {
    useDemoStore.getState().setPlaybackSpeed(2);
    useDemoStore.getState().loadScaffoldResponses([{ userMessage: "", aiResponse: "Tell me more, please." }]);
    const store = conversation();
    const sent = store.getState().send("A girl and a lighthouse");
    await vi.advanceTimersByTimeAsync(0);
    expect(store.getState().liveReply).toBe("Tell ");
    await vi.advanceTimersByTimeAsync(15);
    expect(store.getState().liveReply).toBe("Tell me ");
    await vi.runAllTimersAsync();
    await sent;
    expect(store.getState().messages.at(-1)).toEqual({ role: "assistant", content: "Tell me more, please." });
    expect(useDemoStore.getState().scaffoldResponseQueue).toEqual([]);
    expect(service.requests).toHaveLength(0);
  });

  it("builds the outline from the demo novel's chapters", async () => {
    const store = conversation();
    await store.getState().generate();
    const { step, proposal } = store.getState();
    expect(step).toBe("review");
    expect(proposal).toMatchObject({ overallSummary: "A keeper's secret", totalWordCount: 80000 });
    expect(
      proposal?.chapters.map((chapter) => [chapter.order, chapter.title, chapter.suggestedWordCount]),
    ).toEqual([
      [1, "Fog", 26667],
      [2, "Log", 26667],
      [3, "Storm", 26667],
    ]);
    expect(proposal?.chapters[0]?.goals).toEqual([]);
    expect(proposal?.chapters[0]?.scenes).toEqual([
      { title: "Ferry", summary: "Ferry happens", suggestedWordCount: 2000, purpose: "She will not go" },
    ]);
    expect(service.requests).toHaveLength(0);
  });
});
