// SPDX-License-Identifier: MIT
// The input area: the growing text box and the send button, the context status, the story-bible and
// blueprint switches and the chat settings.

import { Mic, Send, Settings, Square } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";

import { useChatStore } from "@/stores/chatStore";

import type { ContextScope } from "@/stores/chatStore";

import { readAutoSend, VOICE_AUTOSEND_KEY } from "./voice/transcription";
import { formatElapsed, type VoiceInput } from "./voice/useVoiceInput";

/** The text box grows up to this share of the panel's height, or this height when it cannot be measured. */
const GROW_SHARE = 0.3;
const GROW_FALLBACK_PX = 200;

export interface ChatInputProps {
  value: string;
  onChange: (value: string) => void;
  onSend: () => void;
  scope: ContextScope;
  /** The panel whose height bounds the text box. */
  panel: React.RefObject<HTMLElement | null>;
  withSettings: boolean;
  voice: VoiceInput;
}

function statusKey(scope: ContextScope): string {
  if (scope === "full_manuscript") return "rightSidebar.contextStatusFull";
  return scope === "chapter" ? "rightSidebar.contextStatusChapter" : "rightSidebar.contextStatusNone";
}

/** The settings popover; a click outside it closes it. */
function ChatSettings() {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const [autoSend, setAutoSend] = useState(readAutoSend);
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const outside = (event: MouseEvent) => {
      if (!box.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", outside);
    return () => document.removeEventListener("mousedown", outside);
  }, [open]);
  const toggle = (on: boolean) => {
    setAutoSend(on);
    try {
      window.localStorage.setItem(VOICE_AUTOSEND_KEY, String(on));
    } catch {
      // The switch still holds for this run.
    }
  };
  return (
    <div ref={box} className="relative">
      <button
        type="button"
        title={t("rightSidebar.settings")}
        aria-label={t("rightSidebar.settings")}
        onClick={() => setOpen(!open)}
        className="rounded p-1 text-gray-500 hover:bg-gray-100"
      >
        <Settings className="h-4 w-4" aria-hidden />
      </button>
      {open && (
        <div
          role="dialog"
          aria-label={t("rightSidebar.chatSettings")}
          className="absolute bottom-8 right-0 z-30 w-56 rounded border border-gray-200 bg-white p-3 shadow-lg"
        >
          <div className="mb-2 text-sm font-semibold">{t("rightSidebar.chatSettings")}</div>
          <label className="flex items-center gap-2 text-xs">
            <input type="checkbox" checked={autoSend} onChange={(event) => toggle(event.target.checked)} />
            {t("rightSidebar.voiceAutoSend")}
          </label>
          <p className="mt-1 text-xs text-gray-500">{t("rightSidebar.voiceAutoSendNote")}</p>
        </div>
      )}
    </div>
  );
}

function IncludeSwitch({
  label,
  hint,
  available,
  checked,
  onChange,
}: {
  label: string;
  hint: string;
  available: boolean;
  checked: boolean;
  onChange: (on: boolean) => void;
}) {
  return (
    <label
      className={`flex items-center gap-1 text-xs ${available ? "" : "opacity-50"}`}
      title={available ? undefined : hint}
    >
      <input
        type="checkbox"
        disabled={!available}
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      {label}
    </label>
  );
}

function RecordingBar({ voice }: { voice: VoiceInput }) {
  const { t } = useTranslation();
  return (
    <div
      className="mb-1 flex items-center justify-between rounded bg-red-600 px-2 py-1 text-xs text-white"
      data-recording-bar
    >
      <span>
        {t("rightSidebar.recording")}
        {formatElapsed(voice.elapsedSeconds)}
      </span>
      <button type="button" onClick={() => void voice.cancel()} className="rounded px-2 hover:bg-red-700">
        {t("rightSidebar.cancelRecording")}
      </button>
    </div>
  );
}

function MicrophoneButton({ voice, disabled }: { voice: VoiceInput; disabled: boolean }) {
  const { t } = useTranslation();
  const label = voice.recording ? t("rightSidebar.stopVoice") : t("rightSidebar.startVoice");
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      disabled={disabled && !voice.recording}
      onClick={() => void (voice.recording ? voice.stop() : voice.start())}
      className={`rounded p-2 disabled:opacity-50 ${voice.recording ? "animate-pulse bg-red-600 text-white" : "bg-gray-100 text-gray-600"}`}
    >
      {voice.recording ? <Square className="h-4 w-4" aria-hidden /> : <Mic className="h-4 w-4" aria-hidden />}
    </button>
  );
}

export function ChatInput({ value, onChange, onSend, scope, panel, withSettings, voice }: ChatInputProps) {
  const { t } = useTranslation();
  const chat = useChatStore();
  const box = useRef<HTMLTextAreaElement>(null);

  useLayoutEffect(() => {
    const element = box.current;
    if (!element) return;
    const panelHeight = panel.current?.clientHeight ?? 0;
    const limit = panelHeight > 0 ? panelHeight * GROW_SHARE : GROW_FALLBACK_PX;
    element.style.height = "auto";
    element.style.height = `${Math.min(element.scrollHeight, limit)}px`;
  }, [value, panel]);

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      onSend();
    }
  };

  return (
    <div className="border-t border-gray-200 p-2" data-chat-input>
      {voice.recording && <RecordingBar voice={voice} />}
      <div className="flex items-end gap-1">
        <textarea
          ref={box}
          rows={1}
          value={value}
          disabled={chat.isProcessing || voice.recording}
          onChange={(event) => onChange(event.target.value)}
          onKeyDown={onKeyDown}
          placeholder={t("rightSidebar.inputPlaceholder")}
          className="min-h-[36px] flex-1 resize-none rounded border border-gray-300 px-2 py-1 text-sm"
        />
        <MicrophoneButton voice={voice} disabled={chat.isProcessing} />
        <button
          type="button"
          aria-label={t("rightSidebar.send")}
          title={t("rightSidebar.send")}
          disabled={value.trim() === "" || chat.isProcessing}
          onClick={onSend}
          className="rounded bg-indigo-600 p-2 text-white disabled:opacity-50"
        >
          <Send className="h-4 w-4" aria-hidden />
        </button>
      </div>
      <div className="mt-1 flex items-center justify-between gap-2">
        <div className="min-w-0 space-y-0.5">
          <div className="text-xs text-gray-500" data-context-status={scope}>
            {t(statusKey(scope))}
          </div>
          <IncludeSwitch
            label={t("rightSidebar.includeStoryBible")}
            hint={t("rightSidebar.storyBibleFirst")}
            available={Boolean(chat.storyBible)}
            checked={chat.includeStoryBible}
            onChange={chat.setIncludeStoryBible}
          />
          <IncludeSwitch
            label={t("rightSidebar.includeAuthorBlueprint")}
            hint={t("rightSidebar.authorBlueprintFirst")}
            available={Boolean(chat.authorBlueprint)}
            checked={chat.includeAuthorBlueprint}
            onChange={chat.setIncludeAuthorBlueprint}
          />
        </div>
        {withSettings && <ChatSettings />}
      </div>
    </div>
  );
}
