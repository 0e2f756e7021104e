// SPDX-License-Identifier: MIT
// The strip of chat threads: one tab per thread, most recent first, a delete button on hover, a last tab
// that starts a new thread, and scroll arrows while the strip overflows.

import { ChevronLeft, ChevronRight, Plus, X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import type { Chat } from "@/api/records";

const SCROLL_STEP_PX = 150;

export interface ChatCarouselProps {
  chats: Chat[];
  currentChatId: string | null;
  onSelect: (chatId: string) => void;
  onDelete: (chatId: string) => void;
  onNew: () => void;
}

/** Whether the strip can scroll either way; measured on scroll, resize and a change of its tabs. */
function useOverflow(strip: React.RefObject<HTMLDivElement | null>, tabs: number) {
  const [overflow, setOverflow] = useState({ left: false, right: false });
  useEffect(() => {
    const element = strip.current;
    if (!element) return;
    const measure = () =>
      setOverflow({
        left: element.scrollLeft > 0,
        right: element.scrollLeft + element.clientWidth < element.scrollWidth - 1,
      });
    measure();
    element.addEventListener("scroll", measure);
    window.addEventListener("resize", measure);
    return () => {
      element.removeEventListener("scroll", measure);
      window.removeEventListener("resize", measure);
    };
  }, [strip, tabs]);
  return overflow;
}

export function ChatCarousel({ chats, currentChatId, onSelect, onDelete, onNew }: ChatCarouselProps) {
  const { t } = useTranslation();
  const strip = useRef<HTMLDivElement>(null);
  const overflow = useOverflow(strip, chats.length);
  const scroll = (by: number) => strip.current?.scrollBy({ left: by, behavior: "smooth" });

  if (chats.length === 0) {
    return (
      <div className="flex items-center gap-1 px-3 py-2 text-xs text-gray-500" data-chat-carousel="empty">
        <span>
          {t("chatCarousel.noChatsBefore")}“{t("chatCarousel.newChat")}”{t("chatCarousel.noChatsAfter")}
        </span>
        <NewTab onNew={onNew} />
      </div>
    );
  }

  return (
    <div className="flex items-center gap-1 px-2 py-1" data-chat-carousel>
      {overflow.left && (
        <button
          type="button"
          aria-label={t("chatCarousel.scrollLeft")}
          title={t("chatCarousel.scrollLeft")}
          onClick={() => scroll(-SCROLL_STEP_PX)}
          className="rounded p-1 hover:bg-gray-100"
        >
          <ChevronLeft className="h-4 w-4" aria-hidden />
        </button>
      )}
      <div ref={strip} className="flex min-w-0 flex-1 gap-1 overflow-x-hidden">
        {chats.map((chat) => {
          const title = chat.title || t("chatCarousel.newChat");
          const current = chat.id === currentChatId;
          return (
            <div
              key={chat.id}
              data-chat-tab={chat.id}
              data-current={current}
              className={`group flex shrink-0 items-center rounded px-2 py-1 text-xs ${
                current ? "bg-indigo-100 text-indigo-800" : "bg-gray-50 hover:bg-gray-100"
              }`}
            >
              <button
                type="button"
                title={title}
                onClick={() => onSelect(chat.id)}
                className="max-w-[100px] truncate"
              >
                {title}
              </button>
              <button
                type="button"
                aria-label={t("chatCarousel.deleteChat")}
                title={t("chatCarousel.deleteChat")}
                onClick={() => onDelete(chat.id)}
                className="ml-1 hidden rounded hover:text-red-600 group-hover:inline"
              >
                <X className="h-3 w-3" aria-hidden />
              </button>
            </div>
          );
        })}
        <NewTab onNew={onNew} />
      </div>
      {overflow.right && (
        <button
          type="button"
          aria-label={t("chatCarousel.scrollRight")}
          title={t("chatCarousel.scrollRight")}
          onClick={() => scroll(SCROLL_STEP_PX)}
          className="rounded p-1 hover:bg-gray-100"
        >
          <ChevronRight className="h-4 w-4" aria-hidden />
        </button>
      )}
    </div>
  );
}

function NewTab({ onNew }: { onNew: () => void }) {
  const { t } = useTranslation();
  return (
    <button
      type="button"
      title={t("chatCarousel.newChat")}
      onClick={onNew}
      className="flex shrink-0 items-center gap-1 rounded px-2 py-1 text-xs text-indigo-700 hover:bg-indigo-50"
    >
      <Plus className="h-3 w-3" aria-hidden />
      {t("chatCarousel.newTab")}
    </button>
  );
}
