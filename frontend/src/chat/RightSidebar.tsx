// SPDX-License-Identifier: MIT
// The workspace's right-hand AI panel: collapsed to a strip or open at a width dragged by its left edge,
// with the model choice, the context switch, the context resources, the thread strip, the conversation and
// the input, and a maximized view over the whole window.

import { Bot, Maximize2, Minimize2, PanelRightClose, PanelRightOpen } from "lucide-react";
import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent } from "react";
import { useTranslation } from "react-i18next";

import { reportCaughtError } from "@/api/crashReporter";
import { errorText } from "@/api/errors";
import { useSessionStore } from "@/auth/session";
import { dialog } from "@/bridge";
import i18n from "@/i18n";
import { useAdminViewStore } from "@/stores/adminViewStore";
import { useChatStore, type ContextScope } from "@/stores/chatStore";
import { useEditorSelectionStore } from "@/stores/editorSelectionStore";
import { useProjectStore } from "@/stores/projectStore";

import { ChatCarousel } from "./ChatCarousel";
import { ChatInput } from "./ChatInput";
import { ChatMessages, CostWarning } from "./ChatMessages";
import { ContextResources } from "./ContextResources";
import { ModelPicker, useModelPolicy } from "./ModelPicker";
import { useVoiceInput, type VoiceInput } from "./voice/useVoiceInput";

export const INITIAL_WIDTH = 320;
export const MIN_WIDTH = 250;
export const MAX_WIDTH = 600;

export type ContextChoice = "chapter" | "full_manuscript";

/** The scope a turn travels with: the chapter scope without an open chapter sends no context. */
export function scopeOf(choice: ContextChoice, activeChapterId: string | null): ContextScope {
  if (choice === "full_manuscript") return choice;
  return activeChapterId ? "chapter" : "none";
}

/** The message as sent: the editor's selection is appended except for the full manuscript. */
export function messageWithSelection(input: string, selection: string, scope: ContextScope): string {
  const trimmed = input.trim();
  const passage = selection.trim();
  if (!passage || scope === "full_manuscript") return trimmed;
  return `${trimmed}\n\n---\n${i18n.t("rightSidebar.editorSelectionContext")}\n${passage}`;
}

/** The width follows the pointer while the left edge is dragged, within 250 to 600 pixels. */
function useDragWidth() {
  const [width, setWidth] = useState(INITIAL_WIDTH);
  const [dragging, setDragging] = useState(false);
  useEffect(() => {
    if (!dragging) return;
    const move = (event: MouseEvent) => {
      const candidate = window.innerWidth - event.clientX;
      if (candidate >= MIN_WIDTH && candidate <= MAX_WIDTH) setWidth(candidate);
    };
    const release = () => setDragging(false);
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", release);
    return () => {
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", release);
    };
  }, [dragging]);
  const startDrag = (event: ReactMouseEvent) => {
    event.preventDefault();
    setDragging(true);
  };
  return { width, startDrag };
}

/** The open project's threads and messages load whenever the project changes. */
function useProjectChats(): void {
  const project = useProjectStore((state) => state.currentProject);
  useEffect(() => {
    if (!project) return;
    const chat = useChatStore.getState();
    void chat.loadChatHistory(project.id, project.path, chat.currentChatId);
    void chat.loadAllChats(project.path);
  }, [project]);
}

/** Sending from the panel: the input as sent, and its failure reported and shown. */
function useSend(choice: ContextChoice) {
  const [input, setInput] = useState("");
  const project = useProjectStore((state) => state.currentProject);
  const activeChapterId = useProjectStore((state) => state.activeChapterId);
  const scope = scopeOf(choice, activeChapterId);

  const send = async () => {
    const sent = input;
    if (!sent.trim() || !project || useChatStore.getState().isProcessing) return;
    const selection = useEditorSelectionStore.getState().selectedText;
    const message = messageWithSelection(sent, selection, scope);
    const chapterId = scope === "full_manuscript" ? null : activeChapterId;
    try {
      await useChatStore.getState().sendMessage(project.id, project.path, message, scope, chapterId);
      // After a Stop the writer may have typed the next message meanwhile; that one stays.
      setInput((current) => (current === sent ? "" : current));
    } catch (error) {
      console.error("Failed to send message:", error);
      reportCaughtError(error, { feature: "ai_chat", contextScope: scope });
      await dialog.message(`${i18n.t("rightSidebar.sendFailed")}: ${errorText(error)}`, { kind: "error" });
    }
  };
  return { input, setInput, scope, send: () => void send() };
}

/** Dictation into the panel's input; hiding the panel or leaving the project drops a running recording. */
function usePanelVoice(sending: ReturnType<typeof useSend>, collapsed: boolean): VoiceInput {
  const project = useProjectStore((state) => state.currentProject);
  const isProcessing = useChatStore((state) => state.isProcessing);
  const voice = useVoiceInput({
    projectId: project?.id ?? null,
    input: sending.input,
    setInput: sending.setInput,
    isProcessing,
    send: sending.send,
  });
  const { cancel } = voice;
  useEffect(() => {
    if (collapsed) void cancel();
  }, [collapsed, cancel]);
  const projectId = project?.id;
  useEffect(() => () => void cancel(), [projectId, cancel]);
  return voice;
}

function ChatBody({
  withSettings,
  panel,
  sending,
  voice,
}: {
  withSettings: boolean;
  panel: React.RefObject<HTMLElement | null>;
  sending: ReturnType<typeof useSend>;
  voice: VoiceInput;
}) {
  const chat = useChatStore();
  const project = useProjectStore((state) => state.currentProject);
  const isAdmin = useSessionStore((state) => state.user?.isAdmin === true);
  const adminView = useAdminViewStore((state) => state.adminView);
  if (!project) return null;
  return (
    <>
      <ChatCarousel
        chats={chat.chatHistory}
        currentChatId={chat.currentChatId}
        onSelect={(id) => void chat.switchToChat(project.path, id)}
        onDelete={(id) => void chat.deleteChat(project.path, id)}
        onNew={() => void chat.createNewChat(project.id, project.path)}
      />
      <CostWarning messages={chat.chatMessages} showFigure={isAdmin && adminView} />
      <ChatMessages
        messages={chat.chatMessages}
        streaming={chat.isStreaming}
        streamingContent={chat.streamingContent}
        onStop={chat.stopGeneration}
      />
      <ChatInput
        value={sending.input}
        onChange={sending.setInput}
        onSend={sending.send}
        scope={sending.scope}
        panel={panel}
        withSettings={withSettings}
        voice={voice}
      />
    </>
  );
}

function MaximizedChat({
  onClose,
  sending,
  voice,
}: {
  onClose: () => void;
  sending: ReturnType<typeof useSend>;
  voice: VoiceInput;
}) {
  const { t } = useTranslation();
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
  return (
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/40"
      data-chat-maximized
      onMouseDown={(event) => event.target === event.currentTarget && onClose()}
    >
      <div ref={box} className="flex h-[90vh] w-[80vw] flex-col rounded-lg bg-white shadow-xl">
        <div className="flex items-center justify-between border-b border-gray-200 px-4 py-2">
          <h2 className="font-semibold">{t("rightSidebar.maximizedTitle")}</h2>
          <button
            type="button"
            aria-label={t("rightSidebar.collapseChat")}
            title={t("rightSidebar.collapseChat")}
            onClick={onClose}
            className="rounded p-1 hover:bg-gray-100"
          >
            <Minimize2 className="h-4 w-4" aria-hidden />
          </button>
        </div>
        <ChatBody withSettings={false} panel={box} sending={sending} voice={voice} />
      </div>
    </div>
  );
}

export interface RightSidebarProps {
  /** The workspace holds the panel shut (the world view, suggesting mode); leaving that keeps it shut. */
  forceCollapsed: boolean;
}

export function RightSidebar({ forceCollapsed }: RightSidebarProps) {
  const { t } = useTranslation();
  const [collapsed, setCollapsed] = useState(false);
  const [maximized, setMaximized] = useState(false);
  const [choice, setChoice] = useState<ContextChoice>("chapter");
  const { width, startDrag } = useDragWidth();
  const panel = useRef<HTMLElement>(null);
  const project = useProjectStore((state) => state.currentProject);
  const isAdmin = useSessionStore((state) => state.user?.isAdmin === true);
  const sending = useSend(choice);
  const voice = usePanelVoice(sending, collapsed || !project);
  useModelPolicy(isAdmin);
  useProjectChats();

  const [heldShut, setHeldShut] = useState(forceCollapsed);
  if (forceCollapsed !== heldShut) {
    setHeldShut(forceCollapsed);
    if (forceCollapsed) setCollapsed(true);
  }

  if (collapsed || !project) {
    return (
      <aside
        className="flex w-12 shrink-0 flex-col items-center border-l border-gray-200 bg-white py-2"
        data-right-sidebar="collapsed"
      >
        <button
          type="button"
          aria-label={t("rightSidebar.expandVorlith")}
          title={t("rightSidebar.expandVorlith")}
          onClick={() => setCollapsed(false)}
          className="rounded p-2 hover:bg-gray-100"
        >
          <PanelRightOpen className="h-5 w-5" aria-hidden />
        </button>
        {!project && (
          <span className="mt-2 text-xs text-gray-500 [writing-mode:vertical-rl]">
            {t("rightSidebar.noProject")}
          </span>
        )}
      </aside>
    );
  }

  const scopeButton = (value: ContextChoice, label: string) => (
    <button
      type="button"
      aria-pressed={choice === value}
      onClick={() => setChoice(value)}
      className={`rounded px-2 py-0.5 text-xs ${choice === value ? "bg-indigo-600 text-white" : "bg-gray-100"}`}
    >
      {label}
    </button>
  );

  return (
    <aside
      ref={panel}
      style={{ width }}
      data-right-sidebar="open"
      data-tour="right-sidebar"
      className="relative flex shrink-0 flex-col border-l border-gray-200 bg-white"
    >
      <div
        onMouseDown={startDrag}
        className="absolute inset-y-0 left-0 w-1 cursor-col-resize hover:bg-indigo-200"
        data-right-sidebar-edge
      />
      <div className="flex items-center justify-between border-b border-gray-200 px-3 py-2">
        <div className="flex items-center gap-2 font-semibold">
          <Bot className="h-5 w-5 text-indigo-600" aria-hidden />
          {t("rightSidebar.title")}
        </div>
        <div className="flex gap-1">
          <button
            type="button"
            aria-label={t("rightSidebar.expandChat")}
            title={t("rightSidebar.expandChat")}
            onClick={() => setMaximized(true)}
            className="rounded p-1 hover:bg-gray-100"
          >
            <Maximize2 className="h-4 w-4" aria-hidden />
          </button>
          <button
            type="button"
            aria-label={t("rightSidebar.collapseSidebar")}
            title={t("rightSidebar.collapseSidebar")}
            onClick={() => setCollapsed(true)}
            className="rounded p-1 hover:bg-gray-100"
          >
            <PanelRightClose className="h-4 w-4" aria-hidden />
          </button>
        </div>
      </div>
      {isAdmin ? (
        <ModelPicker />
      ) : (
        <div className="px-3 py-1 text-xs text-gray-600" data-model-label>
          {t("rightSidebar.fixedModel")}
        </div>
      )}
      <div className="flex items-center gap-1 px-3 py-1 text-xs">
        <span>{t("rightSidebar.context")}</span>
        {scopeButton("chapter", t("rightSidebar.contextChapter"))}
        {scopeButton("full_manuscript", t("rightSidebar.contextFull"))}
      </div>
      <ContextResources />
      <ChatBody withSettings panel={panel} sending={sending} voice={voice} />
      {maximized && <MaximizedChat onClose={() => setMaximized(false)} sending={sending} voice={voice} />}
    </aside>
  );
}
