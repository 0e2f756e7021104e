// SPDX-License-Identifier: MIT
// Chat threads and their messages, the streamed answer of the running turn, the model every AI request of
// the interface names, and the project's story bible and author blueprint texts. A turn is one `ai_chat`
// call; its answer arrives meanwhile as "ai-stream-chunk" events and the stored thread replaces it after.

import { create } from "zustand";

import { CommandApi } from "@/api/commandApi";
import { reportCaughtError } from "@/api/crashReporter";
import { toAiError } from "@/api/errors";
import type { Chat, ChatMessage } from "@/api/records";
import { dialog, listen } from "@/bridge";

import { startProgressRotation, type GeneratedKind } from "./generationProgress";
import { fetchModelPolicy } from "./modelPolicy";
import {
  chatSessionId,
  DEFAULT_TEXT_MODEL,
  initialSelectedModel,
  SELECTED_MODEL_KEY,
  storedSelectedModel,
} from "./workspaceStorage";

export const STREAMING_BACKUP_KEY = "vorlith_streaming_backup";
export const SNAPSHOT_INTERVAL_MS = 5000;
export const CREATION_WAIT_MS = 100;
export const TITLE_LENGTH = 50;
export const STOPPED_SUFFIX = "\n\n*(generation stopped)*";

/** "chapter", "full_manuscript" or "none" (chapter scope with no chapter open). */
export type ContextScope = "chapter" | "full_manuscript" | "none";

export interface ChatState {
  /** Messages shown in the panel, oldest first. */
  chatMessages: ChatMessage[];
  /** A turn is running; the input is disabled. */
  isProcessing: boolean;
  /** The streamed answer bubble is shown. */
  isStreaming: boolean;
  /** The answer received so far in this turn. */
  streamingContent: string;
  storyBible: string | null;
  authorBlueprint: string | null;
  /** The model id sent with every AI request. */
  selectedModel: string;
  /** The service's default text model, once the policy was asked for. */
  serverDefaultModel: string | null;
  modelPolicyLoaded: boolean;
  /** Threads of this installation's session, most recent first. */
  chatHistory: Chat[];
  /** The thread shown; null while none was chosen. */
  currentChatId: string | null;
  isCreatingChat: boolean;
  includeStoryBible: boolean;
  includeAuthorBlueprint: boolean;
  /** The model list shows every model, not only the recommended ones. */
  showAllModels: boolean;
  isGeneratingBible: boolean;
  bibleProgressMessage: string;
  isGeneratingBlueprint: boolean;
  blueprintProgressMessage: string;

  loadChatHistory: (projectId: string, projectPath: string, chatId?: string | null) => Promise<void>;
  loadAllChats: (projectPath: string) => Promise<void>;
  /** Lazy (the default): forgets the current thread, the first message creates one. Else creates it now. */
  createNewChat: (projectId: string, projectPath: string, lazy?: boolean) => Promise<string | null>;
  switchToChat: (projectPath: string, chatId: string) => Promise<void>;
  /** Deletes a thread; deleting the current one moves to the most recent remaining thread. */
  deleteChat: (projectPath: string, chatId: string) => Promise<void>;
  deleteAllChats: (projectPath: string) => Promise<void>;
  /** One chat turn; rethrows the command's failure after cleaning up. */
  sendMessage: (
    projectId: string,
    projectPath: string,
    message: string,
    contextScope: ContextScope,
    chapterId?: string | null,
  ) => Promise<void>;
  /** Ends the display of the running turn; the native turn still finishes and stores its answer. */
  stopGeneration: () => void;
  setModel: (id: string) => void;
  loadModelPolicy: (isAdmin: boolean) => Promise<void>;
  /** Generates and stores the story bible from the manuscript; rethrows the failure after reporting it. */
  generateStoryBible: (projectId: string, projectPath: string) => Promise<void>;
  /** The same for the author blueprint. */
  generateAuthorBlueprint: (projectId: string, projectPath: string) => Promise<void>;
  setIncludeStoryBible: (on: boolean) => void;
  setIncludeAuthorBlueprint: (on: boolean) => void;
  setShowAllModels: (on: boolean) => void;
  clearChat: () => void;
  /** Drops what belongs to the project being left. */
  resetForProjectSwitch: () => void;
}

/** The listening of one turn: ending it is idempotent and touches only this turn's listeners and timer. */
interface TurnListening {
  readonly turn: number;
  stopped: boolean;
  end: () => void;
}

/** The turn that is listening to the stream, if any. */
let listening: TurnListening | null = null;
/** The number of the newest turn; a turn whose number is older was stopped. */
let newestTurn = 0;
/** Counts project switches; a turn of an earlier project writes nothing into the store. */
let projectEpoch = 0;

function removeSnapshot(): void {
  try {
    window.localStorage.removeItem(STREAMING_BACKUP_KEY);
  } catch {
    // Nothing left to remove.
  }
}

/** A turn of an earlier project, or a stopped one while a newer turn runs, leaves the shared state alone. */
function isSuperseded(turn: number, epoch: number): boolean {
  return epoch !== projectEpoch || (turn !== newestTurn && useChatStore.getState().isProcessing);
}

function titleOf(message: string): string {
  return message.length > TITLE_LENGTH ? `${message.slice(0, TITLE_LENGTH)}...` : message;
}

const idleStream = { isProcessing: false, isStreaming: false, streamingContent: "" };

/** What tells the two generations apart in the store. */
const generations = {
  storyBible: {
    flag: "isGeneratingBible",
    message: "bibleProgressMessage",
    feature: "story_bible",
    run: CommandApi.generateStoryBible,
  },
  authorBlueprint: {
    flag: "isGeneratingBlueprint",
    message: "blueprintProgressMessage",
    feature: "author_blueprint",
    run: CommandApi.generateAuthorBlueprint,
  },
} as const;

export const useChatStore = create<ChatState>((set, get) => {
  /** Writes the snapshot of the streamed answer while text has arrived; a failed write is ignored. */
  const writeSnapshot = (chatId: string) => {
    const { streamingContent, chatMessages } = get();
    if (!streamingContent) return;
    try {
      const snapshot = {
        chatId,
        partialContent: streamingContent,
        messages: chatMessages,
        timestamp: Date.now(),
      };
      window.localStorage.setItem(STREAMING_BACKUP_KEY, JSON.stringify(snapshot));
    } catch {
      // The snapshot is a convenience only.
    }
  };

  /** Listens to the stream for `turn` and starts the snapshot timer; resolves once both listeners stand. */
  const startListening = async (turn: number, chatId: string): Promise<TurnListening> => {
    const timer = window.setInterval(() => writeSnapshot(chatId), SNAPSHOT_INTERVAL_MS);
    const removers: (() => void)[] = [];
    let ended = false;
    const handle: TurnListening = {
      turn,
      stopped: turn !== newestTurn,
      end: () => {
        if (ended) return;
        ended = true;
        removers.forEach((remove) => remove());
        window.clearInterval(timer);
        removeSnapshot();
        if (listening === handle) listening = null;
      },
    };
    listening = handle;
    removers.push(
      await listen<string>("ai-stream-chunk", ({ payload }) => {
        if (!handle.stopped && typeof payload === "string") {
          set((state) => ({ streamingContent: state.streamingContent + payload }));
        }
      }),
      await listen("ai-stream-complete", () => {
        set({ isStreaming: false });
        handle.end();
      }),
    );
    if (ended) removers.forEach((remove) => remove());
    return handle;
  };

  /** After `ai_chat`: the stored thread replaces the streamed answer unless the turn is superseded. */
  const finishTurn = async (
    turn: number,
    epoch: number,
    projectId: string,
    projectPath: string,
    chatId: string,
  ) => {
    const messages = await CommandApi.getChatHistory(projectId, projectPath, chatId);
    if (!isSuperseded(turn, epoch)) {
      set({ chatMessages: messages, currentChatId: chatId, ...idleStream });
    }
    await get().loadAllChats(projectPath);
  };

  const generate = async (kind: GeneratedKind, projectId: string, projectPath: string) => {
    const { flag, message, feature, run } = generations[kind];
    set({ [flag]: true } as Partial<ChatState>);
    const stopRotation = startProgressRotation(kind, (text) =>
      set({ [message]: text } as Partial<ChatState>),
    );
    try {
      const text = await run(projectId, projectPath, get().selectedModel);
      set({ [kind]: text } as Partial<ChatState>);
    } catch (error) {
      console.error(`Failed to generate ${feature}:`, error);
      reportCaughtError(error, { feature, projectId, projectPath });
      throw error;
    } finally {
      stopRotation();
      set({ [flag]: false, [message]: "" } as Partial<ChatState>);
    }
  };

  return {
    chatMessages: [],
    ...idleStream,
    storyBible: null,
    authorBlueprint: null,
    selectedModel: initialSelectedModel(),
    serverDefaultModel: null,
    modelPolicyLoaded: false,
    chatHistory: [],
    currentChatId: null,
    isCreatingChat: false,
    includeStoryBible: false,
    includeAuthorBlueprint: false,
    showAllModels: false,
    isGeneratingBible: false,
    bibleProgressMessage: "",
    isGeneratingBlueprint: false,
    blueprintProgressMessage: "",

    loadChatHistory: async (projectId, projectPath, chatId) => {
      try {
        const chatMessages = await CommandApi.getChatHistory(projectId, projectPath, chatId ?? null);
        const storyBible = await CommandApi.getStoryBible(projectId, projectPath);
        const authorBlueprint = await CommandApi.getAuthorBlueprint(projectId, projectPath);
        set({ chatMessages, storyBible, authorBlueprint });
      } catch (error) {
        console.error("Failed to load chat history:", error);
      }
    },

    loadAllChats: async (projectPath) => {
      try {
        set({ chatHistory: await CommandApi.getChatsBySession(projectPath, chatSessionId()) });
      } catch (error) {
        console.error("Failed to load chats:", error);
      }
    },

    createNewChat: async (projectId, projectPath, lazy = true) => {
      if (lazy) {
        set({ chatMessages: [], currentChatId: null });
        return null;
      }
      if (get().isCreatingChat) {
        console.warn("⚠️ Chat creation in progress, waiting...");
        await new Promise((resolve) => window.setTimeout(resolve, CREATION_WAIT_MS));
        return get().currentChatId;
      }
      set({ isCreatingChat: true });
      try {
        const chat = await CommandApi.createChat(projectId, projectPath, chatSessionId(), null);
        set({ currentChatId: chat.id, isCreatingChat: false });
        await get().loadAllChats(projectPath);
        return chat.id;
      } catch (error) {
        set({ isCreatingChat: false });
        console.error("Failed to create chat:", error);
        return null;
      }
    },

    switchToChat: async (projectPath, chatId) => {
      try {
        const thread = await CommandApi.getChatById(projectPath, chatId);
        set({ currentChatId: chatId, chatMessages: thread.messages });
      } catch (error) {
        console.error("Failed to switch chat:", error);
      }
    },

    deleteChat: async (projectPath, chatId) => {
      const wasCurrent = get().currentChatId === chatId;
      if (wasCurrent) set({ chatMessages: [], currentChatId: null });
      try {
        await CommandApi.deleteChat(projectPath, chatId);
        await get().loadAllChats(projectPath);
        const [newest] = get().chatHistory;
        if (wasCurrent && newest) await get().switchToChat(projectPath, newest.id);
      } catch (error) {
        console.error("Failed to delete chat:", error);
      }
    },

    deleteAllChats: async (projectPath) => {
      try {
        if (!(await dialog.ask("Are you sure you want to delete all chat history?", { kind: "warning" })))
          return;
        await CommandApi.deleteAllChatsForSession(projectPath, chatSessionId());
        set({ chatHistory: [], chatMessages: [], currentChatId: null });
      } catch (error) {
        console.error("Failed to delete all chats:", error);
      }
    },

    sendMessage: async (projectId, projectPath, message, contextScope, chapterId) => {
      const { selectedModel, includeStoryBible, includeAuthorBlueprint } = get();
      const turn = ++newestTurn;
      const epoch = projectEpoch;
      let chatId = get().currentChatId;
      let handle: TurnListening | null = null;
      try {
        const isNew = chatId === null;
        chatId ??= await get().createNewChat(projectId, projectPath, false);
        if (chatId === null) throw new Error("Failed to create chat");
        const optimistic: ChatMessage = {
          id: `temp-user-${Date.now()}`,
          chat_id: chatId,
          project_id: projectId,
          chapter_id: chapterId ?? null,
          role: "user",
          content: message,
          context_scope: contextScope,
          model: null,
          tokens_used: null,
          cost: null,
          created_at: new Date().toISOString(),
        };
        set((state) => ({
          chatMessages: [...state.chatMessages, optimistic],
          isProcessing: true,
          isStreaming: true,
          streamingContent: "",
        }));
        handle = await startListening(turn, chatId);
        await CommandApi.aiChat(
          projectId,
          projectPath,
          message,
          contextScope,
          chapterId ?? null,
          selectedModel,
          chatId,
          includeStoryBible,
          includeAuthorBlueprint,
        );
        if (isNew) await CommandApi.updateChatTitle(projectPath, chatId, titleOf(message));
        await finishTurn(turn, epoch, projectId, projectPath, chatId);
        handle.end();
      } catch (error) {
        handle?.end();
        if (!isSuperseded(turn, epoch)) set(idleStream);
        console.error("Failed to send message:", error);
        const aiError = toAiError(error);
        reportCaughtError(aiError, {
          feature: "ai_chat",
          projectId,
          chatId,
          contextScope,
          chapterId: chapterId ?? null,
          model: selectedModel,
          errorCode: aiError.code,
        });
        throw error;
      }
    },

    stopGeneration: () => {
      if (listening) {
        listening.stopped = true;
        listening.end();
      }
      // The next turn's number would be newer anyway; this one is left behind from now on.
      newestTurn += 1;
      const { streamingContent } = get();
      if (streamingContent) {
        const stopped: ChatMessage = {
          id: `stopped-${Date.now()}`,
          chat_id: "",
          project_id: "",
          chapter_id: null,
          role: "assistant",
          content: streamingContent + STOPPED_SUFFIX,
          context_scope: "",
          model: null,
          tokens_used: null,
          cost: null,
          created_at: new Date().toISOString(),
        };
        set((state) => ({ chatMessages: [...state.chatMessages, stopped] }));
      }
      set(idleStream);
    },

    setModel: (id) => {
      try {
        window.localStorage.setItem(SELECTED_MODEL_KEY, id);
      } catch (error) {
        console.error("Failed to store the model choice:", error);
      }
      set({ selectedModel: id });
    },

    loadModelPolicy: async (isAdmin) => {
      try {
        const policy = await fetchModelPolicy();
        const serverDefault = policy.defaults.text || DEFAULT_TEXT_MODEL;
        set({ serverDefaultModel: serverDefault, modelPolicyLoaded: true });
        if (!isAdmin) get().setModel(serverDefault);
        else if (storedSelectedModel() === null) set({ selectedModel: serverDefault });
      } catch (error) {
        console.error("Failed to load the model policy:", error);
        set({ modelPolicyLoaded: true });
      }
    },

    generateStoryBible: (projectId, projectPath) => generate("storyBible", projectId, projectPath),
    generateAuthorBlueprint: (projectId, projectPath) => generate("authorBlueprint", projectId, projectPath),

    setIncludeStoryBible: (on) => set({ includeStoryBible: on }),
    setIncludeAuthorBlueprint: (on) => set({ includeAuthorBlueprint: on }),
    setShowAllModels: (on) => set({ showAllModels: on }),
    clearChat: () => set({ chatMessages: [] }),

    resetForProjectSwitch: () => {
      listening?.end();
      projectEpoch += 1;
      removeSnapshot();
      set({ chatMessages: [], currentChatId: null, chatHistory: [], ...idleStream });
    },
  };
});
