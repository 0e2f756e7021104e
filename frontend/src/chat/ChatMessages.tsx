// SPDX-License-Identifier: MIT
// The conversation: one bubble per message with a copy button, the reply actions under an assistant's
// answer, the streamed answer while it grows, and the warning after an expensive request.

import { Check, Copy, Square } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import type { ChatMessage } from "@/api/records";
import { type EditorCommandType, windowEvents } from "@/events/windowEvents";
import { useEditorSelectionStore } from "@/stores/editorSelectionStore";

import { AssistantMarkdown } from "./AssistantMarkdown";
import { useFrameText } from "./useFrameText";

/** A last request at or above this cost in dollars shows the warning. */
export const HIGH_COST_USD = 0.15;
const COPIED_MS = 2000;

/** The cost of the newest assistant message whose cost is not zero; a free answer keeps the one before. */
export function lastCost(messages: ChatMessage[]): number | null {
  return messages.findLast((message) => message.role === "assistant" && Boolean(message.cost))?.cost ?? null;
}

export function CostWarning({ messages, showFigure }: { messages: ChatMessage[]; showFigure: boolean }) {
  const { t } = useTranslation();
  const cost = lastCost(messages);
  if (cost === null || cost < HIGH_COST_USD) return null;
  return (
    <div
      role="alert"
      data-cost-warning
      className="mx-3 my-1 rounded border border-amber-300 bg-amber-50 p-2 text-xs"
    >
      <div className="font-semibold">{t("rightSidebar.highCostTitle")}</div>
      <div>
        {showFigure
          ? t("rightSidebar.highCostAdmin", { cost: cost.toFixed(2) })
          : t("rightSidebar.highCostUser")}
      </div>
    </div>
  );
}

function CopyButton({ text }: { text: string }) {
  const { t } = useTranslation();
  const [copied, setCopied] = useState(false);
  useEffect(() => {
    if (!copied) return;
    const timer = window.setTimeout(() => setCopied(false), COPIED_MS);
    return () => window.clearTimeout(timer);
  }, [copied]);
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(text);
      setCopied(true);
    } catch (error) {
      console.error("Failed to copy:", error);
    }
  };
  const label = copied ? t("rightSidebar.copied") : t("rightSidebar.copy");
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      onClick={() => void copy()}
      data-copied={copied}
      className="rounded p-1 text-gray-400 hover:text-gray-700"
    >
      {copied ? <Check className="h-3 w-3" aria-hidden /> : <Copy className="h-3 w-3" aria-hidden />}
    </button>
  );
}

function ReplyActions({ text }: { text: string }) {
  const { t } = useTranslation();
  const hasRange = useEditorSelectionStore((state) => state.hasRangeSelection);
  const send = (type: EditorCommandType) => windowEvents.emit("vorlith-editor-command", { type, text });
  const action = "rounded border border-gray-200 px-2 py-0.5 text-xs hover:bg-gray-50 disabled:opacity-50";
  return (
    <div className="mt-2 flex flex-wrap gap-1">
      <button type="button" className={action} onClick={() => send("insert")}>
        {t("rightSidebar.insertAtCursor")}
      </button>
      <button
        type="button"
        className={action}
        disabled={!hasRange}
        onClick={() => send("replace-selection")}
        title={hasRange ? undefined : t("rightSidebar.replaceSelectionHint")}
      >
        {t("rightSidebar.replaceSelection")}
      </button>
      <button type="button" className={action} onClick={() => send("add-scaffold-note")}>
        {t("rightSidebar.addScaffoldNote")}
      </button>
    </div>
  );
}

function Bubble({ message }: { message: ChatMessage }) {
  const { t } = useTranslation();
  const mine = message.role === "user";
  return (
    <div
      data-chat-message={message.role}
      data-message-id={message.id}
      className={`rounded-lg p-2 text-sm ${mine ? "ml-6 bg-indigo-50" : "mr-6 bg-gray-50"}`}
    >
      <div className="mb-1 flex items-center justify-between text-xs font-semibold text-gray-500">
        <span>{mine ? t("rightSidebar.you") : t("rightSidebar.assistant")}</span>
        <CopyButton text={message.content} />
      </div>
      {mine ? (
        <div className="whitespace-pre-wrap">{message.content}</div>
      ) : (
        <AssistantMarkdown text={message.content} />
      )}
      {!mine && message.content.trim() !== "" && <ReplyActions text={message.content} />}
      {message.tokens_used !== null && (
        <div className="mt-1 text-xs text-gray-400">
          {t("rightSidebar.tokens", { n: message.tokens_used })}
        </div>
      )}
    </div>
  );
}

/** The answer of the running turn, at most one render per frame, with its Stop button. */
export function StreamingBubble({ text, onStop }: { text: string; onStop: () => void }) {
  const { t } = useTranslation();
  const shown = useFrameText(text);
  return (
    <div data-chat-message="streaming" className="mr-6 rounded-lg bg-gray-50 p-2 text-sm">
      <div className="mb-1 flex items-center justify-between text-xs font-semibold text-gray-500">
        <span>{t("rightSidebar.assistant")}</span>
        <button
          type="button"
          onClick={onStop}
          title={t("rightSidebar.stopHint")}
          className="flex items-center gap-1 rounded border border-gray-300 px-2 py-0.5 hover:bg-white"
        >
          <Square className="h-3 w-3" aria-hidden />
          {t("rightSidebar.stop")}
        </button>
      </div>
      {shown ? (
        <AssistantMarkdown text={shown} />
      ) : (
        <div className="flex items-center gap-2 text-gray-500">
          {t("rightSidebar.thinking")}
          <span className="flex gap-1" aria-hidden>
            {[0, 1, 2].map((dot) => (
              <span key={dot} className="h-1.5 w-1.5 animate-pulse rounded-full bg-gray-400" />
            ))}
          </span>
        </div>
      )}
    </div>
  );
}

export interface ChatMessagesProps {
  messages: ChatMessage[];
  streaming: boolean;
  streamingContent: string;
  onStop: () => void;
}

export function ChatMessages({ messages, streaming, streamingContent, onStop }: ChatMessagesProps) {
  const { t } = useTranslation();
  const list = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const element = list.current;
    if (element) element.scrollTop = element.scrollHeight;
  }, [messages, streaming]);
  return (
    <div ref={list} className="min-h-0 flex-1 space-y-2 overflow-y-auto px-3 py-2" data-chat-messages>
      {messages.length === 0 && !streaming && (
        <p className="py-6 text-center text-sm text-gray-500">{t("rightSidebar.emptyChat")}</p>
      )}
      {messages.map((message) => (
        <Bubble key={message.id} message={message} />
      ))}
      {streaming && <StreamingBubble text={streamingContent} onStop={onStop} />}
    </div>
  );
}
