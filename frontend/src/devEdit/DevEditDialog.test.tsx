// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { ChatResponse, DevEditRecord } from "@/api/records";
import { useSessionStore } from "@/auth/session";
import { useAdminViewStore } from "@/stores/adminViewStore";
import { useChatStore } from "@/stores/chatStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type Answer, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aChapter, aProject, aUser } from "../../tests/helpers/records";
import { DevEditDialog } from "./DevEditDialog";

const project = aProject();
const chapter = aChapter({ id: "c1", title: "Quay" });
const MODEL = "vorlith-house";

let bridge: FakeBridge;

function anAnswer(fields: Partial<ChatResponse> = {}): ChatResponse {
  return {
    message: "## Letter\n\nThe middle sags.",
    tokens_used: 1200,
    cost_usd: 0.02,
    model: "m",
    chat_id: "",
    ...fields,
  };
}

function aRecord(fields: Partial<DevEditRecord> = {}): DevEditRecord {
  return {
    id: "stored-1",
    scope: "manuscript",
    content: "Stored letter",
    tokens_used: 900,
    cost_usd: 0.01,
    model: "m",
    timestamp: "2026-05-01T10:00:00Z",
    chapter_id: null,
    chapter_title: null,
    ...fields,
  };
}

/** A promise with its settling functions, for answers that arrive when the test says. */
function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((settle, fail) => {
    resolve = settle;
    reject = fail;
  });
  return { promise, resolve, reject };
}

/** Renders the open dialog; `answer` answers the commands (the history is empty unless it says else). */
async function renderDialog(answer: Answer) {
  bridge = installFakeBridge((cmd, args) => {
    const value = answer(cmd, args);
    return value === undefined && cmd === "get_dev_edit_history" ? [] : value;
  });
  render(<DevEditDialog open onClose={() => undefined} />);
  await settle();
}

async function settle() {
  await act(async () => {
    for (let round = 0; round < 5; round += 1) await Promise.resolve();
  });
}

async function click(name: string | RegExp) {
  await act(async () => screen.getByRole("button", { name }).click());
  await settle();
}

function screenName(): string | undefined {
  return document.querySelector<HTMLElement>("[data-dev-edit-screen]")?.dataset.devEditScreen;
}

function callsOf(cmd: string) {
  return bridge.calls.filter((call) => call.cmd === cmd);
}

function shownMessages(): string[] {
  return callsOf("plugin:dialog|message").map((call) => String(call.args.message));
}

async function ask(question: string) {
  const input = screen.getByPlaceholderText("e.g., Can you elaborate on the pacing issues in Act 2?");
  fireEvent.change(input, { target: { value: question } });
  await act(async () => fireEvent.keyDown(input, { key: "Enter" }));
  await settle();
}

beforeEach(() => {
  useSessionStore.setState({ user: aUser(), token: "t", loading: false });
  useProjectStore.setState({ currentProject: project, chapters: [chapter], activeChapterId: "c1" });
  useChatStore.setState({ selectedModel: MODEL, storyBible: null, authorBlueprint: null });
  useAdminViewStore.setState({ adminView: true });
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});

afterEach(() => {
  bridge.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("the start screen", () => {
  it("without an active chapter disables the chapter scope and Start until the manuscript is chosen", async () => {
    useProjectStore.setState({ activeChapterId: null });
    await renderDialog(() => undefined);
    expect(screen.getByRole("button", { name: "Current Chapter" })).toHaveProperty("disabled", true);
    expect(screen.getByRole("button", { name: "Start Developmental Edit" })).toHaveProperty("disabled", true);
    await click("Full Manuscript");
    expect(screen.getByRole("button", { name: "Start Developmental Edit" })).toHaveProperty(
      "disabled",
      false,
    );
  });

  it.each([
    [
      "chapter",
      null,
      "⚠ Story Bible (recommended - generate first)",
      "○ Author Blueprint (optional for chapters)",
    ],
    [
      "chapter",
      "bp",
      "⚠ Story Bible (recommended - generate first)",
      "✓ Author Blueprint (optional for chapters)",
    ],
    [
      "manuscript",
      null,
      "⚠ Story Bible (recommended - generate first)",
      "⚠ Author Blueprint (recommended for full manuscript)",
    ],
    ["manuscript", "bp", "⚠ Story Bible (recommended - generate first)", "✓ Author Blueprint"],
  ])(
    "the context lines of the %s scope with blueprint %s",
    async (scope, blueprint, bible, blueprintLine) => {
      useChatStore.setState({ authorBlueprint: blueprint });
      await renderDialog(() => undefined);
      if (scope === "manuscript") await click("Full Manuscript");
      const lines = [...document.querySelectorAll("[data-context-line]")].map((line) => line.textContent);
      expect(lines).toEqual([bible, blueprintLine]);
    },
  );
});

describe("a running review", () => {
  it("advances the progress text every 3 s, wraps after the 30th and counts m:ss", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    await renderDialog((cmd) => (cmd === "developmental_edit" ? new Promise(() => undefined) : undefined));
    await click("Start Developmental Edit");
    const progress = () => document.querySelector("[data-dev-edit-progress]")?.textContent;
    const elapsed = () => document.querySelector("[data-dev-edit-elapsed]")?.textContent;
    const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));
    expect([progress(), elapsed()]).toEqual(["Reading manuscript structure...", "Elapsed time: 0:00"]);
    await advance(2000);
    expect(progress()).toBe("Reading manuscript structure...");
    await advance(1000);
    expect(progress()).toBe("Analyzing character arcs...");
    await advance(62000);
    expect(elapsed()).toBe("Elapsed time: 1:05");
    await advance(24000);
    expect(progress()).toBe("Preparing comprehensive feedback...");
    await advance(1000);
    expect(progress()).toBe("Reading manuscript structure...");
  });

  it.each([
    ["an answer", (edit: ReturnType<typeof deferred<ChatResponse>>) => edit.resolve(anAnswer())],
    ["a failure", (edit: ReturnType<typeof deferred<ChatResponse>>) => edit.reject("Too many requests")],
  ])("after Stop, %s that arrives late shows nothing", async (_name, arrive) => {
    const edit = deferred<ChatResponse>();
    await renderDialog((cmd) => (cmd === "developmental_edit" ? edit.promise : undefined));
    await click("Start Developmental Edit");
    expect(screenName()).toBe("running");
    await click("Stop");
    expect(screenName()).toBe("start");
    arrive(edit);
    await settle();
    expect(screenName()).toBe("start");
    expect(shownMessages()).toEqual([]);
  });

  it("a failure shows its message and returns to the start screen", async () => {
    await renderDialog((cmd) => {
      if (cmd === "developmental_edit") throw new Error("Rate limit exceeded");
      return undefined;
    });
    await click("Start Developmental Edit");
    expect(shownMessages()).toEqual(["Developmental edit failed: Rate limit exceeded"]);
    expect(screenName()).toBe("start");
  });
});

describe("a fresh review", () => {
  it("becomes a record of the active chapter, reloads the history and renders tables but no HTML", async () => {
    const letter = "| Beat | Note |\n| --- | --- |\n| Hook | strong |\n\n<b>raw</b> text";
    await renderDialog((cmd) =>
      cmd === "developmental_edit" ? anAnswer({ message: letter, model: "" }) : undefined,
    );
    await click("Start Developmental Edit");
    expect(callsOf("developmental_edit")[0]?.args).toMatchObject({
      scope: "chapter",
      chapterId: "c1",
      model: MODEL,
    });
    expect(screen.getByRole("heading", { name: "Quay - Developmental Editing" })).toBeTruthy();
    expect(document.querySelector("[data-dev-edit-usage]")?.textContent).toBe(`1200 tokens · ${MODEL}`);
    const results = document.querySelector("[data-demo-id=dev-edit-results]");
    expect(results?.querySelector("td")?.textContent).toBe("Hook");
    expect(results?.querySelector("b")).toBeNull();
    expect(callsOf("get_dev_edit_history")).toHaveLength(2);
    expect(screen.getByRole("button", { name: "Regenerate" })).toBeTruthy();
  });

  it.each([
    [
      0.15,
      true,
      "The last request cost $0.15. Consider starting a new developmental edit if costs are becoming too high.",
      "$0.1500",
    ],
    [
      0.15,
      false,
      "The last request was expensive. Consider starting a new developmental edit if costs are becoming too high.",
      null,
    ],
    [0.149, true, null, "$0.1490"],
  ])(
    "a last cost of %s in admin view %s: the notice and the cost figure",
    async (cost, admin, notice, figure) => {
      useSessionStore.setState({ user: aUser({ isAdmin: admin }) });
      await renderDialog((cmd) => (cmd === "developmental_edit" ? anAnswer({ cost_usd: cost }) : undefined));
      await click("Start Developmental Edit");
      const warning = document.querySelector("[data-cost-warning]");
      expect(warning?.lastElementChild?.textContent ?? null).toBe(notice);
      const usage = document.querySelector("[data-dev-edit-usage]")?.textContent ?? "";
      expect(usage.includes("$")).toBe(figure !== null);
      if (figure) expect(usage).toContain(figure);
    },
  );
});

describe("the discussion", () => {
  it("a history entry sends its stored id; a failed question is removed again", async () => {
    let fail = false;
    await renderDialog((cmd) => {
      if (cmd === "get_dev_edit_history") return [aRecord()];
      if (cmd !== "dev_edit_follow_up") return undefined;
      if (fail) throw new Error("Service unavailable");
      return anAnswer({ message: "**Because** the stakes drop." });
    });
    await click("View Past Edits (1)");
    await click(/Full Manuscript/);
    expect(screen.getByRole("button", { name: "Back to History" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Regenerate" })).toBeNull();

    await ask("Why does it sag?");
    const [first] = callsOf("dev_edit_follow_up");
    expect(first?.args).toMatchObject({
      editId: "stored-1",
      editContent: "Stored letter",
      conversation: [],
      message: "Why does it sag?",
    });
    const editor = document.querySelector("[data-dev-edit-message=assistant] strong");
    expect(editor?.textContent).toBe("Because");

    fail = true;
    await ask("And the ending?");
    const roles = [...document.querySelectorAll("[data-dev-edit-message]")].map((item) => item.textContent);
    expect(roles).toEqual(["YouWhy does it sag?", "EditorBecause the stakes drop."]);
    expect(callsOf("dev_edit_follow_up")[1]?.args.conversation).toHaveLength(2);
    expect(shownMessages()).toEqual(["Failed to send follow-up: Service unavailable"]);
  });
});
