// SPDX-License-Identifier: MIT
// The state of one open scaffold page: the dialog's step, the conversation and its settings, the outline
// and the generation's progress. The page makes one store per project, so it lasts while the planning view
// stays open; the session is written to local storage whenever its messages, settings or outline change.

import { createStore, type StoreApi } from "zustand";

import { errorText } from "@/api/errors";
import { sessionToken } from "@/auth/session";
import { dialog } from "@/bridge";
import { runningStory } from "@/scripted/scriptedAnswers";
import i18n from "@/i18n";
import { useChatStore } from "@/stores/chatStore";
import { useProjectStore } from "@/stores/projectStore";

import { chapterNotes } from "./chapterNotes";
import { conversationSystemMessage, greeting, splitReply } from "./conversation";
import { generateProposal } from "./generation";
import {
  createdChapterTitle,
  DEFAULT_SETTINGS,
  type GenerationPhase,
  pendingPhases,
  type ScaffoldMessage,
  type ScaffoldProposal,
  type ScaffoldSession,
  type ScaffoldSettings,
} from "./scaffoldModel";
import { CHAT_MAX_TOKENS, streamChatTurn } from "./scaffoldService";
import { playScriptedReply, proposalFromStory } from "./scriptedScaffold";
import { deleteSession, loadSessions, saveSession, sessionTitle } from "./sessions";

export type ScaffoldStep = "intro" | "history" | "chat" | "generating" | "review";
export type ReviewTab = "chapters" | "pacing" | "characters";

export interface ScaffoldState {
  step: ScaffoldStep;
  reviewTab: ReviewTab;
  sessions: ScaffoldSession[];
  sessionId: string | null;
  settings: ScaffoldSettings;
  messages: ScaffoldMessage[];
  proposal: ScaffoldProposal | null;
  /** True while a chat turn runs. */
  busy: boolean;
  /** The reply streaming in; null while none is. */
  liveReply: string | null;
  lastCost: number;
  phases: GenerationPhase[];
  /** The running phase's progress text, when it has one. */
  phaseProgress: string | null;
  costSoFar: number;
  editing: boolean;
  creating: boolean;

  setSettings: (change: Partial<ScaffoldSettings>) => void;
  setStep: (step: ScaffoldStep) => void;
  setReviewTab: (tab: ReviewTab) => void;
  setEditing: (editing: boolean) => void;
  /** Gives the session an id and opens the chat with the greeting. */
  start: () => void;
  resume: (session: ScaffoldSession) => void;
  removeSession: (id: string) => void;
  /** A new empty session, back at the intro. */
  newScaffold: () => void;
  send: (text: string) => Promise<void>;
  generate: () => Promise<void>;
  updateProposal: (proposal: ScaffoldProposal) => void;
  /** Back to the chat to talk about the outline. */
  discuss: () => void;
  /** Creates one chapter per outline chapter; answers whether all were created. */
  createChapters: () => Promise<boolean>;
}

export type ScaffoldStore = StoreApi<ScaffoldState>;

const t = (key: string, values?: Record<string, unknown>) => i18n.t(`magicScaffold.${key}`, values);

const existingChapterTitles = () => useProjectStore.getState().chapters.map((chapter) => chapter.title);

/** The chapters the greeting mentions; a running demo starts as if the project had none. */
const greetedChapterCount = () => (runningStory() ? 0 : existingChapterTitles().length);

const assistant = (content: string): ScaffoldMessage => ({ role: "assistant", content });

const emptySession = () => ({
  sessionId: null,
  settings: { ...DEFAULT_SETTINGS },
  messages: [],
  proposal: null,
  lastCost: 0,
  editing: false,
});

/** The reply of a chat turn streamed from the service, shown as it grows. */
async function serviceTurn(
  set: (change: Partial<ScaffoldState>) => void,
  text: string,
  messages: ScaffoldMessage[],
  settings: ScaffoldSettings,
): Promise<string> {
  const token = sessionToken();
  if (!token) throw new Error(t("signInRequired"));
  let reply = "";
  set({ liveReply: "" });
  const cost = await streamChatTurn(
    {
      token,
      model: useChatStore.getState().selectedModel,
      message: text,
      history: messages,
      systemMessage: conversationSystemMessage(settings, existingChapterTitles()),
      maxTokens: CHAT_MAX_TOKENS,
    },
    (piece) => {
      reply += piece;
      set({ liveReply: reply });
    },
  );
  if (cost !== undefined) set({ lastCost: cost });
  return reply;
}

/** A running demo's next scripted reply, shown word by word. */
function scriptedTurn(set: (change: Partial<ScaffoldState>) => void): Promise<string> {
  set({ liveReply: "" });
  return playScriptedReply((liveReply) => set({ liveReply }));
}

export function createScaffoldStore(projectId: string, projectPath: string): ScaffoldStore {
  const store = createStore<ScaffoldState>((set, get) => {
    const say = (content: string) => set((state) => ({ messages: [...state.messages, assistant(content)] }));

    return {
      step: "intro",
      reviewTab: "chapters",
      sessions: loadSessions(projectId),
      ...emptySession(),
      busy: false,
      liveReply: null,
      phases: pendingPhases(),
      phaseProgress: null,
      costSoFar: 0,
      creating: false,

      setSettings: (change) => set((state) => ({ settings: { ...state.settings, ...change } })),
      setStep: (step) => set({ step }),
      setReviewTab: (reviewTab) => set({ reviewTab }),
      setEditing: (editing) => set({ editing }),

      start: () =>
        set((state) => ({
          sessionId: state.sessionId ?? `scaffold_${Date.now()}`,
          step: "chat",
          messages: [assistant(greeting(state.settings, greetedChapterCount()))],
        })),

      resume: (session) =>
        set({
          sessionId: session.id,
          settings: { ...DEFAULT_SETTINGS, ...session.settings },
          messages: session.messages,
          proposal: session.proposal ?? null,
          step: session.proposal ? "review" : "chat",
          reviewTab: "chapters",
          editing: false,
        }),

      removeSession: (id) => {
        set({ sessions: deleteSession(projectId, id) });
        if (get().sessionId === id) get().newScaffold();
      },

      newScaffold: () => set({ ...emptySession(), sessionId: `scaffold_${Date.now()}`, step: "intro" }),

      send: async (text) => {
        const { busy, messages, settings } = get();
        if (text.trim() === "" || busy) return;
        set({ messages: [...messages, { role: "user", content: text }], busy: true });
        let startGeneration = false;
        try {
          const reply = runningStory()
            ? await scriptedTurn(set)
            : await serviceTurn(set, text, messages, settings);
          set({ liveReply: null });
          const split = splitReply(reply);
          if (split.keep !== null) say(split.keep);
          startGeneration = split.startGeneration;
        } catch (error) {
          set({ liveReply: null });
          say(t("chatFailed", { error: errorText(error) }));
        } finally {
          set({ busy: false });
        }
        if (startGeneration) await get().generate();
      },

      generate: async () => {
        set({ step: "generating", costSoFar: 0 });
        const story = runningStory();
        if (story) {
          set({ proposal: proposalFromStory(story), step: "review", reviewTab: "chapters" });
          return;
        }
        const token = sessionToken();
        if (!token) {
          set({ step: "chat" });
          return;
        }
        set({ phases: pendingPhases(), phaseProgress: null });
        const { settings, messages } = get();
        try {
          const proposal = await generateProposal(
            {
              token,
              model: useChatStore.getState().selectedModel,
              settings,
              messages,
              chapterTitles: existingChapterTitles(),
            },
            {
              phase: (id, status, result) =>
                set((state) => ({
                  phases: state.phases.map((phase) =>
                    phase.id === id ? { ...phase, status, result } : phase,
                  ),
                })),
              progress: (phaseProgress) => set({ phaseProgress }),
              cost: (added) => set((state) => ({ costSoFar: state.costSoFar + added })),
            },
            (first, last, total) => t("processingChapters", { first, last, total }),
          );
          set({ proposal, step: "review", reviewTab: "chapters" });
        } catch (error) {
          console.error("Scaffold generation failed:", error);
          say(t("generationFailed", { message: errorText(error) }));
          set({ step: "chat", phaseProgress: null });
        }
      },

      updateProposal: (proposal) => set({ proposal }),

      discuss: () => {
        set({ editing: false, step: "chat" });
        say(t("discussReply"));
      },

      createChapters: async () => {
        const { proposal, settings } = get();
        if (!proposal) return false;
        set({ creating: true });
        const project = useProjectStore.getState();
        let created = 0;
        try {
          for (const chapter of proposal.chapters) {
            const title = createdChapterTitle(chapter, settings.namingStyle);
            await project.createChapter(projectId, projectPath, title, chapterNotes(chapter));
            created += 1;
          }
          await project.refreshChapters();
          const chapters = useProjectStore.getState().chapters;
          const first = chapters[chapters.length - created];
          if (first) await useProjectStore.getState().setActiveChapter(first.id);
          await dialog.message(t("created", { count: created }));
          return true;
        } catch (error) {
          await dialog.message(t("createFailed", { error: errorText(error) }), { kind: "error" });
          return false;
        } finally {
          set({ creating: false });
        }
      },
    };
  });

  // Every change of the conversation, its settings or its outline is written once the session has an id
  // and something worth keeping.
  store.subscribe((state, previous) => {
    const changed =
      state.messages !== previous.messages ||
      state.settings !== previous.settings ||
      state.proposal !== previous.proposal;
    if (!changed || !state.sessionId || (state.messages.length === 0 && !state.proposal)) return;
    const sessions = saveSession({
      id: state.sessionId,
      projectId,
      projectPath,
      title: sessionTitle(state.messages) ?? t("untitledSession"),
      settings: state.settings,
      messages: state.messages,
      ...(state.proposal ? { proposal: state.proposal } : {}),
    });
    store.setState({ sessions });
  });
  return store;
}
