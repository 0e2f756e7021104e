// SPDX-License-Identifier: MIT
// The panel's "Context & Resources" block: generating, reading, building and editing the story bible, and
// generating and reading the author blueprint.
// Its height is dragged by its lower edge between 150 and 500 pixels, or it is folded to its title.

import { ChevronDown, ChevronRight } from "lucide-react";
import { useEffect, useState, type MouseEvent as ReactMouseEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import { dialog } from "@/bridge";
import i18n from "@/i18n";
import { useChatStore } from "@/stores/chatStore";
import { useProjectStore } from "@/stores/projectStore";

import { assembleStoryBible, initialForm, type BuilderForm } from "./storyBible/builderForm";
import {
  BLUEPRINT_MIN_WORDS,
  manuscriptWords,
  STORY_BIBLE_MIN_WORDS,
  wordsRemaining,
} from "./storyBible/counts";
import { StoryBibleBuilder } from "./storyBible/StoryBibleBuilder";
import { StoryBibleEditor } from "./storyBible/StoryBibleEditor";
import { StoryBibleViewer } from "./storyBible/StoryBibleViewer";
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

type OpenWindow = "bibleViewer" | "blueprintViewer" | "builder" | "editor" | null;

const smallButton = "rounded bg-gray-100 px-2 py-0.5 text-xs hover:bg-gray-200 disabled:opacity-50";

function Resource({ tour, title, children }: { tour: string; title: string; children: ReactNode }) {
  return (
    <div data-tour={tour} className="rounded border border-gray-200 p-2">
      <div className="text-xs font-semibold">{title}</div>
      <div className="mt-1 flex flex-wrap items-center gap-1 text-xs text-gray-600">{children}</div>
    </div>
  );
}

function Progress({ message }: { message: string }) {
  const { t } = useTranslation();
  return (
    <span data-generation-progress>
      {t("rightSidebar.generating")} {message || t("rightSidebar.processing")}
    </span>
  );
}

/** Runs a generation; its failure (already reported by the store) is shown as "{prefix}: {error}". */
async function alertingFailure(run: () => Promise<void>, prefixKey: string): Promise<void> {
  try {
    await run();
  } catch (error) {
    await dialog.message(`${i18n.t(prefixKey)}: ${errorText(error)}`, { kind: "error" });
  }
}

function StoryBibleRow({ words, open }: { words: number; open: (window: OpenWindow) => void }) {
  const { t } = useTranslation();
  const chat = useChatStore();
  const project = useProjectStore((state) => state.currentProject);
  const generate = () => {
    if (!project) return;
    void alertingFailure(
      () => chat.generateStoryBible(project.id, project.path),
      "rightSidebar.generateBibleFailed",
    );
  };
  const generating = chat.isGeneratingBible;
  const remaining = wordsRemaining(words, STORY_BIBLE_MIN_WORDS);
  if (chat.storyBible) {
    return (
      <>
        {generating && <Progress message={chat.bibleProgressMessage} />}
        <button
          type="button"
          title={t("rightSidebar.textHint")}
          onClick={() => open("editor")}
          className={smallButton}
        >
          {t("rightSidebar.text")}
        </button>
        <button
          type="button"
          title={t("rightSidebar.builderHint")}
          onClick={() => open("builder")}
          className={smallButton}
        >
          {t("rightSidebar.builder")}
        </button>
        <button type="button" onClick={() => open("bibleViewer")} className={smallButton}>
          {t("rightSidebar.view")}
        </button>
        <button type="button" disabled={generating} onClick={generate} className={smallButton}>
          {generating ? t("rightSidebar.regenerating") : t("rightSidebar.regenerate")}
        </button>
      </>
    );
  }
  return (
    <>
      {generating ? (
        <Progress message={chat.bibleProgressMessage} />
      ) : (
        <span data-word-progress>
          {words.toLocaleString()} / {STORY_BIBLE_MIN_WORDS.toLocaleString()} {t("rightSidebar.words")}
        </span>
      )}
      <button type="button" disabled={generating} onClick={() => open("builder")} className={smallButton}>
        {t("rightSidebar.build")}
      </button>
      <button
        type="button"
        disabled={generating || remaining > 0}
        title={
          remaining > 0
            ? t("rightSidebar.writeMoreWords", { remaining: remaining.toLocaleString() })
            : undefined
        }
        onClick={generate}
        className={smallButton}
      >
        {generating ? t("rightSidebar.generating") : t("rightSidebar.generate")}
      </button>
    </>
  );
}

function BlueprintRow({ words, open }: { words: number; open: (window: OpenWindow) => void }) {
  const { t } = useTranslation();
  const chat = useChatStore();
  const project = useProjectStore((state) => state.currentProject);
  const generate = () => {
    if (!project) return;
    void alertingFailure(
      () => chat.generateAuthorBlueprint(project.id, project.path),
      "rightSidebar.generateBlueprintFailed",
    );
  };
  const generating = chat.isGeneratingBlueprint;
  if (generating && !chat.authorBlueprint) return <Progress message={chat.blueprintProgressMessage} />;
  if (chat.authorBlueprint) {
    return (
      <>
        {generating && <Progress message={chat.blueprintProgressMessage} />}
        <button type="button" onClick={() => open("blueprintViewer")} className={smallButton}>
          {t("rightSidebar.view")}
        </button>
        <button type="button" disabled={generating} onClick={generate} className={smallButton}>
          {generating ? t("rightSidebar.regenerating") : t("rightSidebar.regenerate")}
        </button>
      </>
    );
  }
  if (words < BLUEPRINT_MIN_WORDS) {
    return (
      <span data-word-progress>
        {"⚠️ "}
        {t("rightSidebar.writeMoreToUnlock", {
          current: words.toLocaleString(),
          threshold: BLUEPRINT_MIN_WORDS.toLocaleString(),
        })}
      </span>
    );
  }
  return (
    <button type="button" onClick={generate} className={smallButton}>
      {t("rightSidebar.generate")}
    </button>
  );
}

/** Saves a hand-written story bible and reloads the thread, which brings the stored texts back. */
async function saveStoryBible(content: string): Promise<boolean> {
  const project = useProjectStore.getState().currentProject;
  if (!project) return false;
  try {
    await CommandApi.saveStoryBible(project.id, project.path, content);
    const chat = useChatStore.getState();
    await chat.loadChatHistory(project.id, project.path, chat.currentChatId);
    return true;
  } catch (error) {
    console.error("Failed to save story bible:", error);
    await dialog.message(`${i18n.t("rightSidebar.saveBibleFailed")}: ${errorText(error)}`, { kind: "error" });
    return false;
  }
}

/** The open window and the builder's form, which outlives the builder while the panel stays open. */
function useResourceWindows() {
  const storyBible = useChatStore((state) => state.storyBible);
  const [window, setWindow] = useState<OpenWindow>(null);
  const [form, setForm] = useState<BuilderForm>(() => initialForm(null));
  const open = (next: OpenWindow) => {
    if (next === "builder") setForm((current) => ({ ...current, additionalNotes: storyBible ?? "" }));
    setWindow(next);
  };
  const close = () => setWindow(null);
  const save = async (content: string) => {
    if (await saveStoryBible(content)) close();
  };
  const rendered = (() => {
    switch (window) {
      case "bibleViewer":
        return <StoryBibleViewer kind="storyBible" text={storyBible ?? ""} onClose={close} />;
      case "blueprintViewer":
        return (
          <StoryBibleViewer
            kind="authorBlueprint"
            text={useChatStore.getState().authorBlueprint ?? ""}
            onClose={close}
          />
        );
      case "builder":
        return (
          <StoryBibleBuilder
            form={form}
            onChange={setForm}
            onSave={() => void save(assembleStoryBible(form))}
            onCancel={close}
          />
        );
      case "editor":
        return (
          <StoryBibleEditor
            initialText={storyBible ?? ""}
            onSave={(text) => void save(text)}
            onCancel={close}
          />
        );
      default:
        return null;
    }
  })();
  return { open, rendered };
}

export function ContextResources() {
  const { t } = useTranslation();
  const [folded, setFolded] = useState(false);
  const { height, startDrag } = useDragHeight();
  const words = manuscriptWords(useProjectStore((state) => state.chapters));
  const windows = useResourceWindows();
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
            <Resource tour="story-bible" title={t("rightSidebar.storyBible")}>
              <StoryBibleRow words={words} open={windows.open} />
            </Resource>
            <Resource tour="author-blueprint" title={t("rightSidebar.authorBlueprint")}>
              <BlueprintRow words={words} open={windows.open} />
            </Resource>
          </div>
          <div onMouseDown={startDrag} className="h-1 cursor-row-resize hover:bg-indigo-200" />
        </>
      )}
      {windows.rendered}
    </section>
  );
}
