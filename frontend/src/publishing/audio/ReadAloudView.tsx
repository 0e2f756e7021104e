// SPDX-License-Identifier: MIT
// Read Aloud: hear one chapter or scene at a time in a chosen voice and keep the narration.

import { Loader2, Pause, Play, Square } from "lucide-react";
import { useEffect, useRef, useState, type RefObject } from "react";
import { useTranslation } from "react-i18next";

import { serviceFailureText } from "@/api/serviceClient";
import { useShowsCost } from "@/editor/EditDialogFrame";
import type { Project } from "@/api/records";
import { ChapterItemList, CompletionBar } from "@/publishing/ChapterItemList";
import { useProjectStore } from "@/stores/projectStore";
import { countWords } from "@/text/wordCount";

import { useAudioProgressStore, type AudioMeta } from "./audioProgressStore";
import { textToSpeech } from "./narrationService";
import { loadNarrationTexts } from "./narrationTexts";
import { stopAudio } from "./playback";
import { chapterProgress, loadReadAloudItems, type ChapterListItem } from "./readAloudItems";
import { useVoices } from "./useVoices";
import { VoicePicker } from "./VoicePicker";

const SAVED_NOTICE_MS = 2000;

/** The narration shown for the chosen item. */
interface CurrentAudio {
  url: string;
  cost?: number;
  unsaved: boolean;
}

function ProgressBar({ done, total }: { done: number; total: number }) {
  return (
    <div className="flex items-center gap-2 text-sm" data-testid="audio-progress">
      <span>
        {done}/{total}
      </span>
      <CompletionBar done={done} total={total} />
    </div>
  );
}

function Player({
  audio,
  playerRef,
}: {
  audio: CurrentAudio;
  playerRef: RefObject<HTMLAudioElement | null>;
}) {
  const { t } = useTranslation();
  const [playing, setPlaying] = useState(false);
  const toggle = () => {
    const element = playerRef.current;
    if (!element) return;
    if (element.paused) void element.play().catch(() => undefined);
    else element.pause();
  };
  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center gap-2">
        <button
          type="button"
          className="rounded-full bg-blue-600 p-3 text-white hover:bg-blue-700"
          aria-label={playing ? t("readAloud.pause") : t("readAloud.play")}
          data-testid="read-aloud-toggle"
          onClick={toggle}
        >
          {playing ? <Pause className="h-5 w-5" aria-hidden /> : <Play className="h-5 w-5" aria-hidden />}
        </button>
        <button
          type="button"
          className="rounded-full border p-3 hover:bg-accent"
          aria-label={t("readAloud.stop")}
          onClick={() => stopAudio(playerRef.current)}
        >
          <Square className="h-4 w-4" aria-hidden />
        </button>
      </div>
      <audio
        ref={playerRef}
        src={audio.url}
        controls
        className="w-full"
        data-testid="read-aloud-audio"
        onPlay={() => setPlaying(true)}
        onPause={() => setPlaying(false)}
        onEnded={() => setPlaying(false)}
      />
      {audio.unsaved && <p className="text-sm text-amber-600">{t("readAloud.unsaved")}</p>}
    </div>
  );
}

function ReadAloudScreen({ project }: { project: Project }) {
  const { t } = useTranslation();
  const showsCost = useShowsCost();
  const voices = useVoices();
  const store = useAudioProgressStore();
  const playerRef = useRef<HTMLAudioElement>(null);
  const [items, setItems] = useState<ChapterListItem[]>([]);
  const [chosen, setChosen] = useState<ChapterListItem | null>(null);
  const [text, setText] = useState("");
  const [loadingText, setLoadingText] = useState(false);
  const [audio, setAudio] = useState<CurrentAudio | null>(null);
  const [generating, setGenerating] = useState(false);
  const [saving, setSaving] = useState(false);
  const [savedNotice, setSavedNotice] = useState(false);
  const [error, setError] = useState("");

  useEffect(() => {
    let current = true;
    void (async () => {
      try {
        const loaded = await loadReadAloudItems(project.id, project.path);
        if (!current) return;
        setItems(loaded);
        await useAudioProgressStore.getState().loadAudioProgress(project.id, project.path);
      } catch {
        if (current) setError(t("readAloud.loadChaptersFailed"));
      }
    })();
    return () => {
      current = false;
    };
  }, [project.id, project.path, t]);

  useEffect(() => {
    if (!savedNotice) return;
    const timer = window.setTimeout(() => setSavedNotice(false), SAVED_NOTICE_MS);
    return () => window.clearTimeout(timer);
  }, [savedNotice]);

  const choose = async (item: ChapterListItem) => {
    stopAudio(playerRef.current);
    setChosen(item);
    setAudio(null);
    setError("");
    setLoadingText(true);
    try {
      const texts = await loadNarrationTexts(project.id, project.path);
      setText(texts.get(item.id) ?? "");
      const saved = await store.getAudio(project.id, project.path, item.id);
      setAudio(saved ? { url: saved.audioUrl, cost: saved.cost, unsaved: false } : null);
    } catch {
      setText("");
      setError(t("readAloud.loadContentFailed"));
    } finally {
      setLoadingText(false);
    }
  };

  const generate = async () => {
    const voice = voices.chosen;
    if (!voice || text.trim() === "") return;
    setGenerating(true);
    setError("");
    try {
      const speech = await textToSpeech(text, voice, "read_aloud");
      setAudio({ url: speech.audioUrl, cost: speech.cost, unsaved: true });
    } catch (failure) {
      setError(serviceFailureText(failure) || t("readAloud.speechFailed"));
    } finally {
      setGenerating(false);
    }
  };

  const save = async () => {
    if (!chosen || !audio) return;
    setSaving(true);
    setError("");
    const meta: AudioMeta = {
      chapterId: chosen.id,
      voiceId: voices.chosen?.id ?? voices.chosenId,
      voiceName: voices.chosen?.name ?? voices.chosenId,
      audioUrl: audio.url,
      generatedAt: new Date().toISOString(),
      charCount: text.length,
    };
    if (audio.cost !== undefined) meta.cost = audio.cost;
    try {
      await store.saveAudio(project.id, project.path, chosen.id, meta);
      setAudio({ ...audio, unsaved: false });
      setSavedNotice(true);
    } catch {
      setError(t("readAloud.saveFailed"));
    } finally {
      setSaving(false);
    }
  };

  const progress = chapterProgress(items, (id) => id in store.audioCache);
  const hasSaved = chosen !== null && chosen.id in store.audioCache;

  return (
    <div className="flex h-full flex-col" data-testid="read-aloud">
      <header className="flex flex-wrap items-center justify-between gap-3 border-b p-4">
        <div>
          <h2 className="text-xl font-semibold">{t("readAloud.title")}</h2>
          <p className="text-sm text-muted-foreground">{t("readAloud.subtitle")}</p>
        </div>
        <div className="flex items-center gap-4">
          <VoicePicker
            choice={voices}
            tool="readAloud"
            label={t("readAloud.voice")}
            refreshLabel={t("readAloud.refreshVoices")}
          />
          <ProgressBar done={progress.done} total={progress.total} />
        </div>
      </header>
      <div className="flex min-h-0 flex-1">
        <aside className="w-64 shrink-0 overflow-y-auto border-r">
          <h3 className="px-3 py-2 text-sm font-semibold">{t("readAloud.chapters")}</h3>
          <ChapterItemList
            items={items}
            chosenId={chosen?.id ?? null}
            isDone={(id) => id in store.audioCache}
            onChoose={(item) => void choose(item)}
            doneAttribute="data-narrated"
            emptyText={t("readAloud.noChapters")}
            wordsLabel={t("readAloud.words")}
          />
        </aside>
        {chosen ? (
          <div className="flex min-w-0 flex-1 flex-col">
            <div className="flex items-center justify-between border-b px-4 py-2">
              <div>
                <h3 className="font-semibold" data-testid="read-aloud-title">
                  {chosen.title}
                </h3>
                {chosen.parentTitle && <p className="text-xs text-muted-foreground">{chosen.parentTitle}</p>}
              </div>
              <div className="flex items-center gap-3 text-sm">
                {showsCost && audio?.cost !== undefined && (
                  <span>{t("readAloud.cost", { cost: audio.cost.toFixed(4) })}</span>
                )}
                {hasSaved && <span className="text-green-600">{t("readAloud.saved")}</span>}
              </div>
            </div>
            <div className="grid min-h-0 flex-1 grid-cols-2 gap-4 overflow-y-auto p-4">
              <section className="flex min-h-0 flex-col rounded-lg border">
                <h4 className="border-b px-3 py-2 text-sm font-semibold">{t("readAloud.chapterText")}</h4>
                <div
                  className="flex-1 overflow-y-auto whitespace-pre-wrap p-3 text-sm"
                  data-testid="read-aloud-text"
                >
                  {loadingText ? t("readAloud.loadingContent") : text || t("readAloud.noContent")}
                </div>
                <p className="border-t px-3 py-1 text-xs text-muted-foreground">
                  {t("readAloud.textCounts", { chars: text.length, words: countWords(text) })}
                </p>
              </section>
              <section className="flex flex-col gap-3 rounded-lg border p-3">
                <h4 className="text-sm font-semibold">
                  {t("readAloud.audioNarration")} ({voices.chosen?.name ?? t("readAloud.voiceFallback")})
                </h4>
                {generating ? (
                  <div className="flex flex-col items-center gap-2 py-6 text-sm">
                    <Loader2 className="h-6 w-6 animate-spin" aria-hidden />
                    <p>{t("readAloud.generating")}</p>
                    <p className="text-muted-foreground">{t("readAloud.generatingHint")}</p>
                  </div>
                ) : audio ? (
                  <Player key={audio.url} audio={audio} playerRef={playerRef} />
                ) : (
                  <div className="py-6 text-center text-sm">
                    <p>{t("readAloud.noAudio")}</p>
                    <p className="text-muted-foreground">{t("readAloud.noAudioHint")}</p>
                  </div>
                )}
              </section>
            </div>
            {error && (
              <p role="alert" className="px-4 py-2 text-sm text-red-600">
                {error}
              </p>
            )}
            <footer className="flex justify-end gap-2 border-t p-3">
              <button
                type="button"
                className="rounded-md bg-blue-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50"
                disabled={generating || loadingText || text.trim() === ""}
                onClick={() => void generate()}
              >
                {hasSaved ? t("readAloud.regenerate") : t("readAloud.generate")}
              </button>
              <button
                type="button"
                className="rounded-md border px-3 py-1.5 text-sm hover:bg-accent disabled:opacity-50"
                disabled={saving || !audio || savedNotice}
                onClick={() => void save()}
              >
                {savedNotice ? t("readAloud.savedNotice") : t("readAloud.save")}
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
            <p>{t("readAloud.selectChapter")}</p>
          </div>
        )}
      </div>
    </div>
  );
}

export function ReadAloudView() {
  const project = useProjectStore((state) => state.currentProject);
  return project ? <ReadAloudScreen key={project.id} project={project} /> : null;
}
