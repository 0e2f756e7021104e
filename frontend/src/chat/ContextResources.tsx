// SPDX-License-Identifier: MIT
// The panel's "Context & Resources" block: whether the project's story bible and author blueprint exist.
// Its height is dragged by its lower edge between 150 and 500 pixels, or it is folded to its title.

import { ChevronDown, ChevronRight } from "lucide-react";
import { useEffect, useState, type MouseEvent as ReactMouseEvent } from "react";
import { useTranslation } from "react-i18next";

import { useChatStore } from "@/stores/chatStore";

export const INITIAL_RESOURCES_HEIGHT = 170;
export const MIN_RESOURCES_HEIGHT = 150;
export const MAX_RESOURCES_HEIGHT = 500;

function useDragHeight() {
  const [height, setHeight] = useState(INITIAL_RESOURCES_HEIGHT);
  const [drag, setDrag] = useState<{ startY: number; startHeight: number } | null>(null);
  useEffect(() => {
    if (!drag) return;
    const move = (event: MouseEvent) => {
      const candidate = drag.startHeight + event.clientY - drag.startY;
      if (candidate >= MIN_RESOURCES_HEIGHT && candidate <= MAX_RESOURCES_HEIGHT) setHeight(candidate);
    };
    const release = () => setDrag(null);
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", release);
    return () => {
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", release);
    };
  }, [drag]);
  const startDrag = (event: ReactMouseEvent) => {
    event.preventDefault();
    setDrag({ startY: event.clientY, startHeight: height });
  };
  return { height, startDrag };
}

function Resource({ tour, title, text }: { tour: string; title: string; text: string | null }) {
  const { t } = useTranslation();
  return (
    <div data-tour={tour} className="rounded border border-gray-200 p-2">
      <div className="text-xs font-semibold">{title}</div>
      <div className="text-xs text-gray-500">
        {text ? t("rightSidebar.resourceReady") : t("rightSidebar.resourceMissing")}
      </div>
    </div>
  );
}

export function ContextResources() {
  const { t } = useTranslation();
  const [folded, setFolded] = useState(false);
  const { height, startDrag } = useDragHeight();
  const storyBible = useChatStore((state) => state.storyBible);
  const authorBlueprint = useChatStore((state) => state.authorBlueprint);
  const Chevron = folded ? ChevronRight : ChevronDown;
  return (
    <section
      className="relative border-y border-gray-200"
      data-context-resources={folded ? "folded" : "open"}
    >
      <button
        type="button"
        onClick={() => setFolded(!folded)}
        title={folded ? t("rightSidebar.unfoldResources") : t("rightSidebar.foldResources")}
        className="flex w-full items-center gap-1 px-3 py-1 text-xs font-semibold"
      >
        <Chevron className="h-3 w-3" aria-hidden />
        {t("rightSidebar.contextResources")}
      </button>
      {!folded && (
        <>
          <div style={{ height }} className="space-y-2 overflow-y-auto px-3 pb-2">
            <Resource tour="story-bible" title={t("rightSidebar.storyBible")} text={storyBible} />
            <Resource
              tour="author-blueprint"
              title={t("rightSidebar.authorBlueprint")}
              text={authorBlueprint}
            />
          </div>
          <div onMouseDown={startDrag} className="h-1 cursor-row-resize hover:bg-indigo-200" />
        </>
      )}
    </section>
  );
}
