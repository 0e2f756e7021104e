// SPDX-License-Identifier: MIT
// Translation: translate the manuscript chapter by chapter (or scene by scene), keep each accepted
// translation per language and compile the translated chapters into one Markdown book.

import { Check, Copy, Loader2 } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { serviceFailureText } from "@/api/serviceClient";
import { CommandApi } from "@/api/commandApi";
import { downloadToFile } from "@/api/fileDownload";
import type { Project } from "@/api/records";
import { afterDelay, runningStory } from "@/scripted/scriptedAnswers";
import type { StoryContent } from "@/records/storyContent";
import { primaryButton, secondaryButton, useShowsCost } from "@/editor/EditDialogFrame";
import { loadNarrationTexts } from "@/publishing/audio/narrationTexts";
import { chapterProgress, loadReadAloudItems, type ChapterListItem } from "@/publishing/audio/readAloudItems";
import { ChapterItemList, CompletionBar } from "@/publishing/ChapterItemList";
import { useProjectStore } from "@/stores/projectStore";
import { useTranslationStore } from "@/stores/translationStore";
import { countWords } from "@/text/wordCount";

import {
  compileTranslatedBook,
  compiledBookFileName,
  DEFAULT_TARGET_LANGUAGE,
  englishName,
  sourceText,
  TargetLanguages,
} from "./translatedBook";
import { translateText } from "./translationService";

const NOTICE_MS = 2000;
/** A running demo's scripted translation. */
const DEMO_TRANSLATION = { delayMs: 2000, cost: 0.012 };

/** A running demo's list: the novel's chapters, each as long as its sample text. */
function demoItems(story: StoryContent): ChapterListItem[] {
  const wordCount = countWords(story.sampleChapterText);
  return story.chapters.map((chapter, index) => ({
    id: `demo-ch-${index}`,
    title: chapter.title,
    type: "chapter",
    chapterId: `demo-ch-${index}`,
    orderIndex: index,
    wordCount,
    filePath: "",
  }));
}

/** Writes `text` to the clipboard, through a hidden field when the clipboard refuses. */
async function copyText(text: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    const field = document.createElement("textarea");
    field.value = text;
    field.style.position = "fixed";
    field.style.opacity = "0";
    document.body.appendChild(field);
    field.select();
    document.execCommand("copy");
    field.remove();
  }
}

/** A flag that turns itself off `NOTICE_MS` after being set. */
function useFlash(): [boolean, () => void] {
  const [on, setOn] = useState(false);
  useEffect(() => {
    if (!on) return;
    const timer = window.setTimeout(() => setOn(false), NOTICE_MS);
    return () => window.clearTimeout(timer);
  }, [on]);
  return [on, () => setOn(true)];
}

function Progress({ done, total }: { done: number; total: number }) {
  const { t } = useTranslation();
  return (
    <div className="flex items-center gap-2 text-sm" data-testid="translation-progress">
      <span>{t("translation.progress", { done, total })}</span>
      <CompletionBar done={done} total={total} />
    </div>
  );
}

function Pane(props: { heading: React.ReactNode; text: string; testId: string; children: React.ReactNode }) {
  const { t } = useTranslation();
  return (
    <section className="flex min-h-0 flex-col rounded-lg border" data-demo-id={props.testId}>
      <h4 className="flex items-center gap-2 border-b px-3 py-2 text-sm font-semibold">{props.heading}</h4>
      <div className="min-h-0 flex-1 overflow-y-auto" data-testid={props.testId}>
        {props.children}
      </div>
      <p className="border-t px-3 py-1 text-xs text-muted-foreground">
        {t("translation.textCounts", { chars: props.text.length, words: countWords(props.text) })}
      </p>
    </section>
  );
}

function TranslationScreen({ project }: { project: Project }) {
  const { t } = useTranslation();
  const showsCost = useShowsCost();
  const store = useTranslationStore();
  // A demo running when the screen opens supplies the chapters and the translation; nothing is read or written.
  const [demoStory] = useState<StoryContent | null>(runningStory);
  const [items, setItems] = useState<ChapterListItem[]>(() => (demoStory ? demoItems(demoStory) : []));
  const [lang, setLang] = useState(DEFAULT_TARGET_LANGUAGE);
  const [chosen, setChosen] = useState<ChapterListItem | null>(null);
  const [source, setSource] = useState("");
  const [loadingSource, setLoadingSource] = useState(false);
  const [translation, setTranslation] = useState("");
  const [cost, setCost] = useState<number | undefined>(undefined);
  const [translating, setTranslating] = useState(false);
  const [saving, setSaving] = useState(false);
  const [compiling, setCompiling] = useState(false);
  const [savedNotice, flashSaved] = useFlash();
  const [copied, flashCopied] = useFlash();
  const [error, setError] = useState("");
  const [notice, setNotice] = useState("");

  useEffect(() => {
    if (demoStory) return;
    let current = true;
    void (async () => {
      try {
        const loaded = await loadReadAloudItems(project.id, project.path);
        if (!current) return;
        setItems(loaded);
        await useTranslationStore.getState().loadTranslationProgress(project.id, project.path);
      } catch {
        if (current) setError(t("translation.loadChaptersFailed"));
      }
    })();
    return () => {
      current = false;
    };
  }, [project.id, project.path, t, demoStory]);

  const showSaved = async (item: ChapterListItem, code: string) => {
    const saved = await store.getTranslation(project.id, project.path, item.id, code);
    setTranslation(saved ?? "");
    setCost(undefined);
  };

  const choose = async (item: ChapterListItem) => {
    setChosen(item);
    setTranslation("");
    setCost(undefined);
    setError("");
    setNotice("");
    if (demoStory) {
      setSource(demoStory.sampleChapterText);
      return;
    }
    setLoadingSource(true);
    try {
      const texts = await loadNarrationTexts(project.id, project.path);
      setSource(sourceText(texts.get(item.id) ?? "", item.title));
      await showSaved(item, lang);
    } catch {
      setSource("");
      setError(t("translation.loadContentFailed"));
    } finally {
      setLoadingSource(false);
    }
  };

  const chooseLanguage = (code: string) => {
    setLang(code);
    if (chosen && !demoStory) void showSaved(chosen, code);
  };

  const translate = async () => {
    setTranslating(true);
    setError("");
    try {
      const answer = demoStory?.translationSample
        ? await afterDelay(DEMO_TRANSLATION.delayMs, {
            translatedText: demoStory.translationSample,
            cost: DEMO_TRANSLATION.cost,
          })
        : await translateText(source, englishName(lang));
      setTranslation(answer.translatedText);
      setCost(answer.cost);
    } catch (failure) {
      setError(serviceFailureText(failure) || t("translation.translationFailed"));
    } finally {
      setTranslating(false);
    }
  };

  const save = async () => {
    if (!chosen) return;
    if (demoStory) {
      flashSaved();
      return;
    }
    setSaving(true);
    setError("");
    try {
      await store.saveTranslation(project.id, project.path, chosen.id, lang, translation);
      flashSaved();
    } catch {
      setError(t("translation.saveFailed"));
    } finally {
      setSaving(false);
    }
  };

  const copy = async () => {
    await copyText(translation);
    flashCopied();
  };

  const compile = async () => {
    setCompiling(true);
    setError("");
    setNotice("");
    try {
      const texts = new Map<string, string | null>();
      for (const item of items.filter((entry) => entry.type === "chapter")) {
        texts.set(item.id, await store.getTranslation(project.id, project.path, item.id, lang));
      }
      const book = compileTranslatedBook(items, (id) => texts.get(id));
      if (book === null) {
        setError(t("translation.nothingToCompile"));
        return;
      }
      await CommandApi.setPreference(project.id, project.path, `compiled_book_${lang}`, book);
      const file = new TextEncoder().encode(book);
      await downloadToFile(file, compiledBookFileName(project.name, lang)).catch(() => undefined);
      setNotice(t("translation.compiled"));
    } catch {
      setError(t("translation.compileFailed"));
    } finally {
      setCompiling(false);
    }
  };

  const isTranslated = (id: string) => store.translationProgress[lang]?.includes(id) ?? false;
  const progress = chapterProgress(items, isTranslated);
  const language = TargetLanguages.find((entry) => entry.code === lang);
  const hasSaved = chosen !== null && isTranslated(chosen.id);

  return (
    <div className="flex h-full flex-col" data-testid="translation">
      <header className="flex flex-wrap items-center justify-between gap-3 border-b p-4">
        <div>
          <h2 className="text-xl font-semibold">{t("translation.title")}</h2>
          <p className="text-sm text-muted-foreground">{t("translation.subtitle")}</p>
        </div>
        <button
          type="button"
          className={primaryButton}
          disabled={compiling || progress.done === 0}
          onClick={() => void compile()}
        >
          {compiling ? t("translation.compiling") : t("translation.compile")}
        </button>
      </header>
      <div className="flex flex-wrap items-center gap-4 border-b px-4 py-2">
        <label className="flex items-center gap-2 text-sm">
          {t("translation.targetLanguage")}:
          <select
            className="rounded-md border bg-background px-2 py-1"
            data-demo-id="translation-language-select"
            value={lang}
            onChange={(event) => chooseLanguage(event.target.value)}
          >
            {TargetLanguages.map((entry) => (
              <option key={entry.code} value={entry.code}>
                {entry.flag} {entry.nativeName} ({entry.name})
              </option>
            ))}
          </select>
        </label>
        <Progress done={progress.done} total={progress.total} />
        {notice && (
          <p role="status" className="text-sm text-green-700">
            {notice}
          </p>
        )}
      </div>
      <div className="flex min-h-0 flex-1">
        <aside className="w-64 shrink-0 overflow-y-auto border-r">
          <h3 className="px-3 py-2 text-sm font-semibold">{t("translation.chapters")}</h3>
          <ChapterItemList
            items={items}
            chosenId={chosen?.id ?? null}
            isDone={isTranslated}
            onChoose={(item) => void choose(item)}
            doneAttribute="data-translated"
            demoIdPrefix="translation-chapter-"
            emptyText={t("translation.noChapters")}
            wordsLabel={t("translation.words")}
          />
        </aside>
        {chosen ? (
          <div className="flex min-w-0 flex-1 flex-col">
            <div className="flex items-center justify-between border-b px-4 py-2">
              <div>
                <h3 className="font-semibold" data-testid="translation-title">
                  {chosen.title}
                </h3>
                {chosen.parentTitle && <p className="text-xs text-muted-foreground">{chosen.parentTitle}</p>}
              </div>
              <div className="flex items-center gap-3 text-sm">
                {showsCost && cost !== undefined && (
                  <span>{t("translation.cost", { cost: cost.toFixed(4) })}</span>
                )}
                {translation && (
                  <button
                    type="button"
                    className="rounded-md border p-1.5 hover:bg-accent"
                    aria-label={t("translation.copy")}
                    data-testid="translation-copy"
                    onClick={() => void copy()}
                  >
                    {copied ? (
                      <Check className="h-4 w-4 text-green-600" aria-hidden />
                    ) : (
                      <Copy className="h-4 w-4" aria-hidden />
                    )}
                  </button>
                )}
              </div>
            </div>
            <div className="grid min-h-0 flex-1 grid-cols-2 gap-4 overflow-y-auto p-4">
              <Pane
                heading={`${t("translation.sourceText")} ${t("translation.english")}`}
                text={source}
                testId="translation-source-pane"
              >
                <p className="whitespace-pre-wrap p-3 text-sm">
                  {loadingSource ? t("translation.loadingContent") : source}
                </p>
              </Pane>
              <Pane
                heading={
                  <>
                    {t("translation.translationPane")} ({language?.nativeName ?? lang})
                    {hasSaved && (
                      <span className="rounded bg-green-100 px-1.5 text-xs text-green-700">
                        {t("translation.translated")}
                      </span>
                    )}
                  </>
                }
                text={translation}
                testId="translation-result-pane"
              >
                {translating ? (
                  <p className="flex items-center gap-2 p-3 text-sm">
                    <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
                    {t("translation.translating")}
                  </p>
                ) : translation ? (
                  <p className="whitespace-pre-wrap p-3 text-sm">{translation}</p>
                ) : (
                  <p className="p-3 text-sm text-muted-foreground">{t("translation.notTranslated")}</p>
                )}
              </Pane>
            </div>
            {error && (
              <p role="alert" className="px-4 py-2 text-sm text-red-600">
                {error}
              </p>
            )}
            <footer className="flex justify-end gap-2 border-t p-3">
              <button
                type="button"
                className={primaryButton}
                data-demo-id="translation-translate"
                disabled={translating || loadingSource || source.trim() === ""}
                onClick={() => void translate()}
              >
                {translating
                  ? t("translation.translating")
                  : chosen.type === "scene"
                    ? t("translation.translateScene")
                    : t("translation.translateChapter")}
              </button>
              <button
                type="button"
                className={secondaryButton}
                data-demo-id="translation-save"
                disabled={saving || translation.trim() === "" || savedNotice}
                onClick={() => void save()}
              >
                {savedNotice
                  ? t("translation.savedNotice")
                  : saving
                    ? t("translation.saving")
                    : t("translation.save")}
              </button>
            </footer>
          </div>
        ) : (
          <div className="flex flex-1 flex-col items-center justify-center gap-2 text-sm text-muted-foreground">
            {error && (
              <p role="alert" className="text-red-600">
                {error}
              </p>
            )}
            <p>{t("translation.selectChapter")}</p>
          </div>
        )}
      </div>
    </div>
  );
}

export function TranslationView() {
  const project = useProjectStore((state) => state.currentProject);
  return project ? <TranslationScreen key={project.id} project={project} /> : null;
}
