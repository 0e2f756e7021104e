// SPDX-License-Identifier: MIT
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import type { Chat, ChatMessage } from "@/api/records";
import { useSessionStore } from "@/auth/session";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { startFakeService, type FakeService } from "../../tests/helpers/fakeService";
import { STOPPED_SUFFIX, STREAMING_BACKUP_KEY, useChatStore } from "./chatStore";
import { isRecommendedModel, visibleModels } from "./modelChoice";
import { BUILT_IN_MODEL_POLICY } from "./modelPolicy";
import { SELECTED_MODEL_KEY } from "./workspaceStorage";

const servicePolicy = {
  ...BUILT_IN_MODEL_POLICY,
  defaults: { ...BUILT_IN_MODEL_POLICY.defaults, text: "vorlith-house" },
};
let service: FakeService;

beforeAll(async () => {
  service = await startFakeService(() => ({ status: 200, body: servicePolicy }));
});

afterAll(() => service.close());

const P = { id: "p1", path: "/books/novel.manuscript" };

function aMessage(fields: Partial<ChatMessage>): ChatMessage {
  return {
    id: "m1",
    chat_id: "t1",
    project_id: P.id,
    chapter_id: null,
    role: "assistant",
    content: "",
    context_scope: "chapter",
    model: "deepseek-v4-flash",
    tokens_used: 10,
    cost: 0,
    created_at: "2026-01-01T00:00:00Z",
    ...fields,
  };
}

function aChat(id: string): Chat {
  const at = "2026-01-01T00:00:00Z";
  return {
    id,
    project_id: P.id,
    session_id: "session-1",
    title: "New Chat",
    message_count: 0,
    total_tokens: 0,
    total_cost: 0,
    created_at: at,
    updated_at: at,
    last_message_at: at,
  };
}

/** A native side with stored threads; each `ai_chat` waits until the test finishes it. */
class NativeChats {
  threads = new Map<string, ChatMessage[]>();
  pendingTurns: { chatId: string; message: string; finish: (answer: string) => void }[] = [];
  created = 0;

  answer = (cmd: string, args: Record<string, unknown>): unknown => {
    const chatId = String(args.chatId);
    switch (cmd) {
      case "create_chat": {
        const id = `t${++this.created}`;
        this.threads.set(id, []);
        return aChat(id);
      }
      case "get_chats_by_session":
        return [...this.threads.keys()].reverse().map(aChat);
      case "get_chat_history":
        return this.threads.get(chatId) ?? [];
      case "get_chat_by_id":
        return { ...aChat(chatId), messages: this.threads.get(chatId) ?? [] };
      case "delete_chat":
        this.threads.delete(chatId);
        return null;
      case "ai_chat":
        return new Promise((resolve) =>
          this.pendingTurns.push({
            chatId,
            message: String(args.message),
            finish: (answer) => {
              const stored = [
                aMessage({ id: `u${answer}`, role: "user", content: String(args.message), chat_id: chatId }),
                aMessage({ id: `a${answer}`, content: answer, chat_id: chatId }),
              ];
              this.threads.get(chatId)?.push(...stored);
              resolve({ message: answer, tokens_used: 1, cost_usd: 0, model: "m", chat_id: chatId });
            },
          }),
        );
      default:
        return null;
    }
  };
}

let native: NativeChats;
let bridge: FakeBridge;
const defaults = useChatStore.getState();

function calls(cmd: string) {
  return bridge.calls.filter((call) => call.cmd === cmd);
}

const chat = () => useChatStore.getState();

/** Starts a turn and waits until `ai_chat` was called for it. */
async function startTurn(message: string) {
  const waiting = native.pendingTurns.length;
  const sending = chat().sendMessage(P.id, P.path, message, "chapter", "c1");
  await vi.waitFor(() => expect(native.pendingTurns.length).toBe(waiting + 1));
  const turn = native.pendingTurns[waiting];
  if (!turn) throw new Error("no pending turn");
  return { sending, turn };
}

beforeEach(() => {
  useChatStore.setState(defaults, true);
  window.localStorage.clear();
  useSessionStore.setState({ user: null, token: "tok", loading: false });
  native = new NativeChats();
  bridge = installFakeBridge(native.answer);
});

afterEach(() => {
  chat().resetForProjectSwitch();
  bridge.uninstall();
  vi.useRealTimers();
});

describe("a chat turn", () => {
  it("creates the thread, streams the answer, then shows the stored thread", async () => {
    const { sending, turn } = await startTurn("Who is the villain?");
    expect(chat()).toMatchObject({ isProcessing: true, isStreaming: true, currentChatId: "t1" });
    expect(chat().chatMessages.map((m) => [m.role, m.content, m.id.startsWith("temp-user-")])).toEqual([
      ["user", "Who is the villain?", true],
    ]);
    bridge.emit("ai-stream-chunk", "The ");
    bridge.emit("ai-stream-chunk", "miller.");
    expect(chat().streamingContent).toBe("The miller.");
    bridge.emit("ai-stream-complete");
    expect(chat().isStreaming).toBe(false);
    bridge.emit("ai-stream-chunk", " Ignored.");
    expect(chat().streamingContent).toBe("The miller.");

    turn.finish("The miller.");
    await sending;
    expect(chat()).toMatchObject({ isProcessing: false, isStreaming: false, streamingContent: "" });
    expect(chat().chatMessages.map((m) => m.id)).toEqual(["uThe miller.", "aThe miller."]);
    expect(chat().chatHistory.map((c) => c.id)).toEqual(["t1"]);
    expect(calls("ai_chat")[0]?.args).toMatchObject({
      projectId: P.id,
      contextScope: "chapter",
      chapterId: "c1",
      apiKey: "tok",
      model: "deepseek-v4-flash",
      chatId: "t1",
      includeStoryBible: false,
      includeAuthorBlueprint: false,
    });
  });

  it.each([
    ["a".repeat(50), "a".repeat(50)],
    ["b".repeat(51), `${"b".repeat(50)}...`],
  ])("names a new thread after its first message (%#)", async (message, title) => {
    const { sending, turn } = await startTurn(message);
    turn.finish("ok");
    await sending;
    expect(calls("update_chat_title").map((call) => call.args.title)).toEqual([title]);
    const next = await startTurn("second");
    next.turn.finish("ok");
    await next.sending;
    expect(calls("update_chat_title")).toHaveLength(1);
  });

  it("writes the snapshot every 5 s only while text has arrived, and removes it at the end", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const sending = chat().sendMessage(P.id, P.path, "Go", "chapter", "c1");
    // vi.waitFor would advance the faked interval; timeouts stay real.
    while (native.pendingTurns.length === 0) await new Promise((resolve) => setTimeout(resolve, 1));
    const [turn] = native.pendingTurns;
    if (!turn) throw new Error("no pending turn");
    vi.advanceTimersByTime(5000);
    expect(window.localStorage.getItem(STREAMING_BACKUP_KEY)).toBeNull();
    bridge.emit("ai-stream-chunk", "Half");
    vi.advanceTimersByTime(4999);
    expect(window.localStorage.getItem(STREAMING_BACKUP_KEY)).toBeNull();
    vi.advanceTimersByTime(1);
    const snapshot = JSON.parse(window.localStorage.getItem(STREAMING_BACKUP_KEY) ?? "null");
    expect(snapshot).toMatchObject({ chatId: "t1", partialContent: "Half" });
    expect(snapshot.messages).toHaveLength(1);
    turn.finish("Half done");
    await sending;
    expect(window.localStorage.getItem(STREAMING_BACKUP_KEY)).toBeNull();
  });

  it("cleans up and rethrows a failed turn, keeping the optimistic message", async () => {
    bridge.uninstall();
    bridge = installFakeBridge((cmd, args) => {
      if (cmd === "ai_chat") throw new Error("service down");
      return native.answer(cmd, args);
    });
    await expect(chat().sendMessage(P.id, P.path, "Hi", "none")).rejects.toThrow("service down");
    expect(chat()).toMatchObject({ isProcessing: false, isStreaming: false, streamingContent: "" });
    expect(chat().chatMessages.map((m) => m.content)).toEqual(["Hi"]);
    bridge.emit("ai-stream-chunk", "late");
    expect(chat().streamingContent).toBe("");
  });
});

describe("stop", () => {
  it("shows the partial text at once, and the stored answer once the command returns", async () => {
    const { sending, turn } = await startTurn("Tell me");
    bridge.emit("ai-stream-chunk", "Once upon");
    chat().stopGeneration();
    expect(chat()).toMatchObject({ isProcessing: false, isStreaming: false, streamingContent: "" });
    expect(chat().chatMessages.at(-1)?.content).toBe(`Once upon${STOPPED_SUFFIX}`);
    bridge.emit("ai-stream-chunk", " a time");
    expect(chat().streamingContent).toBe("");
    turn.finish("Once upon a time");
    await sending;
    expect(chat().chatMessages.map((m) => m.content)).toEqual(["Tell me", "Once upon a time"]);
  });

  it("with nothing received adds no message", async () => {
    const { sending, turn } = await startTurn("Tell me");
    chat().stopGeneration();
    expect(chat().chatMessages.map((m) => m.role)).toEqual(["user"]);
    turn.finish("x");
    await sending;
  });

  it("a stopped turn returning while a newer one streams leaves the newer turn alone", async () => {
    const first = await startTurn("First");
    bridge.emit("ai-stream-chunk", "One");
    chat().stopGeneration();
    const second = await startTurn("Second");
    bridge.emit("ai-stream-chunk", "Two");
    first.turn.finish("One whole");
    await first.sending;
    expect(chat()).toMatchObject({ isProcessing: true, isStreaming: true, streamingContent: "Two" });
    expect(chat().chatMessages.at(-1)?.content).toBe("Second");

    second.turn.finish("Two whole");
    await second.sending;
    expect(chat().isProcessing).toBe(false);
    expect(chat().chatMessages.map((m) => m.content)).toEqual(["First", "One whole", "Second", "Two whole"]);
  });

  it("a turn of the project left behind writes nothing into the next one", async () => {
    const { sending, turn } = await startTurn("Old project");
    chat().resetForProjectSwitch();
    turn.finish("late");
    await sending;
    expect(chat()).toMatchObject({ chatMessages: [], currentChatId: null, isProcessing: false });
  });
});

describe("threads", () => {
  async function threeThreads() {
    for (const id of ["t1", "t2", "t3"]) native.threads.set(id, [aMessage({ id: `m-${id}`, chat_id: id })]);
    await chat().loadAllChats(P.path);
  }

  it("deleting the current thread switches to the most recent one left; the last leaves none", async () => {
    await threeThreads();
    await chat().switchToChat(P.path, "t3");
    await chat().deleteChat(P.path, "t3");
    expect(chat().currentChatId).toBe("t2");
    expect(chat().chatMessages.map((m) => m.id)).toEqual(["m-t2"]);
    await chat().deleteChat(P.path, "t1");
    expect(chat().currentChatId).toBe("t2");
    await chat().deleteChat(P.path, "t2");
    expect(chat()).toMatchObject({ currentChatId: null, chatMessages: [], chatHistory: [] });
  });

  it("a lazy new chat calls nothing; a second eager creation waits for the first", async () => {
    await threeThreads();
    await chat().switchToChat(P.path, "t1");
    expect(await chat().createNewChat(P.id, P.path)).toBeNull();
    expect(chat()).toMatchObject({ currentChatId: null, chatMessages: [] });
    expect(calls("create_chat")).toHaveLength(0);

    const first = chat().createNewChat(P.id, P.path, false);
    const second = chat().createNewChat(P.id, P.path, false);
    expect(await first).toBe("t1");
    expect(await second).toBe("t1");
    expect(calls("create_chat")).toHaveLength(1);
  });
});

describe("the model choice", () => {
  it("holds a non-administrator to the policy default and keeps an administrator's choice", async () => {
    vi.stubEnv("VITE_SERVICE_URL", service.url);
    chat().setModel("gpt-5.2");
    await chat().loadModelPolicy(false);
    expect(chat()).toMatchObject({ selectedModel: "vorlith-house", serverDefaultModel: "vorlith-house" });
    expect(window.localStorage.getItem(SELECTED_MODEL_KEY)).toBe("vorlith-house");

    chat().setModel("gpt-5.2");
    await chat().loadModelPolicy(true);
    expect(chat().selectedModel).toBe("gpt-5.2");
    window.localStorage.clear();
    await chat().loadModelPolicy(true);
    expect(chat().selectedModel).toBe("vorlith-house");
    expect(window.localStorage.getItem(SELECTED_MODEL_KEY)).toBeNull();
  });

  it.each([
    ["deepseek-v4-flash", true],
    ["deepseek-v4-pro", true],
    ["openrouter/deepseek-v4-flash:free", true],
    ["vorlith-ultra", true],
    ["deepseek", true],
    ["flash", true],
    ["deepseek-v3", false],
    ["gpt-5.2", false],
    ["claude-opus-5", false],
  ])("%s is recommended: %s", (id, recommended) => {
    expect(isRecommendedModel(id)).toBe(recommended);
  });

  it("lists the recommended models less the hidden ones; a search looks at every name and id", () => {
    const models = [
      { id: "deepseek-v4-flash", name: "DeepSeek Flash", description: "" },
      { id: "vorlith-fast", name: "Vorlith Fast", description: "" },
      { id: "gpt-5.2", name: "GPT Five", description: "" },
    ];
    const ids = (list: { id: string }[]) => list.map((model) => model.id);
    expect(ids(visibleModels(models, ["vorlith-fast"], "", false))).toEqual(["deepseek-v4-flash"]);
    expect(ids(visibleModels(models, [], "", true))).toEqual([
      "deepseek-v4-flash",
      "vorlith-fast",
      "gpt-5.2",
    ]);
    expect(ids(visibleModels(models, [], "five", false))).toEqual(["gpt-5.2"]);
    expect(ids(visibleModels(models, [], "VORLITH", false))).toEqual(["vorlith-fast"]);
  });
});
