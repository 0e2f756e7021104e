// SPDX-License-Identifier: MIT
// The scaffold conversation: the messages and the reply streaming in, the information meter with
// "Generate Scaffold", the high-cost warning and the growing input.

import { AlertTriangle, ArrowDown, Send, Sparkles } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useStore } from "zustand";

import { AssistantMarkdown } from "@/chat/AssistantMarkdown";

import { GENERATE_THRESHOLD, informationMeter, type MeterStatus } from "./informationMeter";
import type { ScaffoldStore } from "./scaffoldStore";

const HIGH_COST = 0.15;
const JUMP_AFTER_MESSAGES = 3;
const JUMP_DISTANCE = 200;
const LINE_HEIGHT = 24;
const MAX_INPUT_LINES = 8;

const METER_COLORS: Record<MeterStatus, string> = {
  empty: "bg-gray-300",
  gathering: "bg-blue-500",
  good: "bg-yellow-500",
  almost: "bg-orange-500",
  ready: "bg-green-500",
};

function Thinking() {
  const { t } = useTranslation();
  return (
    <span className="flex items-center gap-2 text-sm text-muted-foreground">
      {t("magicScaffold.thinking")}
      <span className="flex gap-1" aria-hidden>
        {[0, 150, 300].map((delay) => (
          <span
            key={delay}
            className="h-1.5 w-1.5 animate-pulse rounded-full bg-purple-500"
            style={{ animationDelay: `${delay}ms` }}
          />
        ))}
      </span>
    </span>
  );
}

export function ChatStep({ store }: { store: ScaffoldStore }) {
  const { t } = useTranslation();
  const messages = useStore(store, (state) => state.messages);
  const liveReply = useStore(store, (state) => state.liveReply);
  const busy = useStore(store, (state) => state.busy);
  const lastCost = useStore(store, (state) => state.lastCost);
  const meter = useMemo(() => informationMeter(messages), [messages]);
  const [input, setInput] = useState("");
  const [farFromEnd, setFarFromEnd] = useState(false);
  const list = useRef<HTMLDivElement>(null);
  const field = useRef<HTMLTextAreaElement>(null);

  const scrollToEnd = () => {
    // Braces: newer engines answer scrollTo with a promise, which an effect must not return.
    list.current?.scrollTo({ top: list.current.scrollHeight });
  };
  useEffect(scrollToEnd, [messages.length, liveReply]);

  useEffect(() => {
    const area = field.current;
    if (!area) return;
    area.style.height = "auto";
    area.style.height = `${Math.min(area.scrollHeight, LINE_HEIGHT * MAX_INPUT_LINES)}px`;
  }, [input]);

  const send = () => {
    if (input.trim() === "" || busy) return;
    const text = input;
    setInput("");
    void store.getState().send(text);
  };

  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <div className="border-b px-5 py-2" data-scaffold-meter={meter.status}>
        <div className="flex items-center justify-between text-xs">
          <span className="font-medium">{t("magicScaffold.informationGathering")}</span>
          <span data-scaffold-progress>{Math.round(meter.progress)}%</span>
        </div>
        <div className="my-1 h-1.5 overflow-hidden rounded-full bg-muted">
          <div className={`h-full ${METER_COLORS[meter.status]}`} style={{ width: `${meter.progress}%` }} />
        </div>
        <div className="flex items-center justify-between gap-3">
          <span className="text-xs text-muted-foreground">{meter.text}</span>
          {meter.progress >= GENERATE_THRESHOLD && !busy && (
            <button
              type="button"
              data-demo-id="scaffold-generate"
              className="flex items-center gap-1 rounded-md bg-purple-600 px-3 py-1 text-sm font-medium text-white hover:bg-purple-700"
              onClick={() => void store.getState().generate()}
            >
              <Sparkles className="h-4 w-4" aria-hidden />
              {t("magicScaffold.generate")}
            </button>
          )}
        </div>
      </div>
      {lastCost >= HIGH_COST && (
        <div role="status" className="flex gap-2 border-b bg-amber-50 px-5 py-2 text-xs text-amber-800">
          <AlertTriangle className="h-4 w-4 shrink-0" aria-hidden />
          <p>
            <span className="font-semibold">{t("magicScaffold.highCost")}</span>{" "}
            {t("magicScaffold.highCostText")}
          </p>
        </div>
      )}
      <div className="relative min-h-0 flex-1">
        <div
          ref={list}
          className="h-full overflow-y-auto px-5 py-4"
          data-scaffold-messages
          onScroll={(event) => {
            const view = event.currentTarget;
            setFarFromEnd(view.scrollHeight - view.scrollTop - view.clientHeight > JUMP_DISTANCE);
          }}
        >
          <ul className="flex flex-col gap-3">
            {messages.map((message, index) => (
              <li
                key={index}
                data-scaffold-message={message.role}
                className={
                  message.role === "user"
                    ? "self-end whitespace-pre-wrap rounded-lg bg-purple-600 px-3 py-2 text-sm text-white"
                    : "self-start rounded-lg bg-muted px-3 py-2 text-sm"
                }
              >
                {message.role === "assistant" ? (
                  <AssistantMarkdown text={message.content} />
                ) : (
                  message.content
                )}
              </li>
            ))}
            {liveReply !== null && (
              <li data-scaffold-live-reply className="self-start rounded-lg bg-muted px-3 py-2 text-sm">
                {liveReply === "" ? (
                  <Thinking />
                ) : (
                  <>
                    <p className="text-xs font-semibold text-purple-700">
                      {t("magicScaffold.assistantName")}
                    </p>
                    <AssistantMarkdown text={liveReply} />
                  </>
                )}
              </li>
            )}
          </ul>
        </div>
        {messages.length > JUMP_AFTER_MESSAGES && farFromEnd && (
          <button
            type="button"
            aria-label={t("magicScaffold.jumpToEnd")}
            className="absolute bottom-3 right-5 rounded-full border bg-background p-2 shadow hover:bg-accent"
            onClick={scrollToEnd}
          >
            <ArrowDown className="h-4 w-4" aria-hidden />
          </button>
        )}
      </div>
      <div className="flex items-end gap-2 border-t px-5 py-3">
        <textarea
          ref={field}
          rows={1}
          data-demo-id="scaffold-chat-input"
          className="min-h-0 flex-1 resize-none rounded-md border bg-background px-3 py-2 text-sm leading-6"
          placeholder={t("magicScaffold.inputPlaceholder")}
          value={input}
          onChange={(event) => setInput(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter" && !event.shiftKey) {
              event.preventDefault();
              send();
            }
          }}
        />
        <button
          type="button"
          data-demo-id="scaffold-chat-send"
          aria-label={t("magicScaffold.send")}
          title={t("magicScaffold.send")}
          disabled={busy || input.trim() === ""}
          className="rounded-md bg-purple-600 p-2 text-white hover:bg-purple-700 disabled:cursor-not-allowed disabled:opacity-50"
          onClick={send}
        >
          <Send className="h-4 w-4" aria-hidden />
        </button>
      </div>
    </div>
  );
}
