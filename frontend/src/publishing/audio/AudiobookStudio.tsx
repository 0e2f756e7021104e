// SPDX-License-Identifier: MIT
// The audiobook studio: narrate every chapter in one voice, clone voices from samples, and have the
// service join the narrations into audiobook files the writer saves.

import { CheckCircle2, Download, Loader2, Pause, Play, RotateCcw, X } from "lucide-react";
import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import { useTranslation } from "react-i18next";

import { serviceFailureText } from "@/api/serviceClient";
import { downloadToFile } from "@/api/fileDownload";
import type { Project } from "@/api/records";
import { afterDelay, runningStory } from "@/scripted/scriptedAnswers";
import type { StoryContent } from "@/records/storyContent";
import { useShowsCost } from "@/editor/EditDialogFrame";
import { useProjectStore } from "@/stores/projectStore";

import { useAudioProgressStore, type AudioMeta } from "./audioProgressStore";
import { cloneVoice, combineAudio, textToSpeech, type Voice } from "./narrationService";
import { playToEnd, stopAudio } from "./playback";
import {
  canCompile,
  compiledFileName,
  demoStudioRows,
  loadStudioRows,
  narratedRows,
  rowsToGenerate,
  totalCost,
  type StudioRow,
} from "./studioRows";
import { useVoices } from "./useVoices";
import { VoicePicker } from "./VoicePicker";

const button =
  "inline-flex items-center gap-1 rounded-md border px-3 py-1.5 text-sm hover:bg-accent disabled:cursor-not-allowed disabled:opacity-50";
const primary =
  "inline-flex items-center gap-1 rounded-md bg-blue-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50";

/** A running demo's narration: a placeholder address after a pause, never saved. */
const DEMO_NARRATION = {
  delayMs: 2500,
  audioUrl: "demo://audio-placeholder",
  cost: 0.032,
  charsPerSecond: 15,
};

function demoNarration(row: StudioRow, voice: Voice): Promise<AudioMeta> {
  return afterDelay(DEMO_NARRATION.delayMs, {
    chapterId: row.chapterId,
    voiceId: voice.id,
    voiceName: voice.name || "Eve",
    audioUrl: DEMO_NARRATION.audioUrl,
    generatedAt: new Date().toISOString(),
    cost: DEMO_NARRATION.cost,
    duration: Math.round(row.text.length / DEMO_NARRATION.charsPerSecond),
    charCount: row.text.length,
  });
}

/** What plays (a row's id or a compiled file's address) and the controls over it. */
interface PlayerControls {
  playing: string | null;
  stop: () => void;
  playAll: (entries: readonly { key: string; url: string }[]) => Promise<void>;
  toggle: (key: string, url: string) => void;
}

/** The one player of the screen: its audio element's ref and its controls. */
function usePlayer(): [RefObject<HTMLAudioElement | null>, PlayerControls] {
  const audioRef = useRef<HTMLAudioElement>(null);
  const run = useRef<AbortController | null>(null);
  const [playing, setPlaying] = useState<string | null>(null);

  const stop = useCallback(() => {
    run.current?.abort();
    run.current = null;
    stopAudio(audioRef.current);
    setPlaying(null);
  }, []);

  /** Plays each entry to its end in turn; a stop or another play ends the run. */
  const playAll = useCallback(async (entries: readonly { key: string; url: string }[]) => {
    const audio = audioRef.current;
    if (!audio) return;
    run.current?.abort();
    const mine = new AbortController();
    run.current = mine;
    for (const entry of entries) {
      setPlaying(entry.key);
      await playToEnd(audio, entry.url, mine.signal);
      if (mine.signal.aborted) return;
    }
    run.current = null;
    setPlaying(null);
  }, []);

  const toggle = (key: string, url: string) => {
    if (playing === key) stop();
    else void playAll([{ key, url }]);
  };
  return [audioRef, { playing, stop, playAll, toggle }];
}

function CloneVoicePanel({ onCloned }: { onCloned: (id: string) => Promise<void> }) {
  const { t } = useTranslation();
  const [name, setName] = useState("");
  const [description, setDescription] = useState("");
  const [files, setFiles] = useState<File[]>([]);
  const [cloning, setCloning] = useState(false);
  const [error, setError] = useState("");

  const submit = async () => {
    if (name.trim() === "" || files.length === 0) {
      setError(t("audiobookStudio.cloneMissing"));
      return;
    }
    setCloning(true);
    setError("");
    try {
      const id = await cloneVoice(name.trim(), description.trim(), files);
      await onCloned(id);
    } catch (failure) {
      setError(t("audiobookStudio.cloneFailed", { message: serviceFailureText(failure) }));
    } finally {
      setCloning(false);
    }
  };

  return (
    <section className="flex flex-col gap-2 rounded-lg border p-4" data-testid="clone-voice-panel">
      <h3 className="font-semibold">{t("audiobookStudio.cloneTitle")}</h3>
      <p className="text-sm text-muted-foreground">{t("audiobookStudio.cloneHint")}</p>
      <input
        className="rounded-md border bg-background px-2 py-1 text-sm"
        placeholder={t("audiobookStudio.voiceName")}
        value={name}
        onChange={(event) => setName(event.target.value)}
      />
      <input
        className="rounded-md border bg-background px-2 py-1 text-sm"
        placeholder={t("audiobookStudio.voiceDescription")}
        value={description}
        onChange={(event) => setDescription(event.target.value)}
      />
      <label className="cursor-pointer rounded-md border border-dashed p-3 text-center text-sm">
        {files.length === 0
          ? t("audiobookStudio.uploadSamples")
          : t("audiobookStudio.filesSelected", { count: files.length })}
        <input
          type="file"
          multiple
          accept="audio/*,.mp3,.wav,.m4a"
          className="sr-only"
          data-testid="clone-voice-files"
          onChange={(event) => {
            const chosen = [...(event.target.files ?? [])];
            setFiles((current) => [...current, ...chosen]);
            event.target.value = "";
          }}
        />
      </label>
      {files.length > 0 && (
        <ul className="flex flex-col gap-1 text-sm">
          {files.map((file, index) => (
            <li key={`${file.name}-${index}`} className="flex items-center justify-between">
              <span className="truncate">{file.name}</span>
              <button
                type="button"
                aria-label={t("audiobookStudio.removeFile", { name: file.name })}
                onClick={() => setFiles((current) => current.filter((_, at) => at !== index))}
              >
                <X className="h-4 w-4" aria-hidden />
              </button>
            </li>
          ))}
        </ul>
      )}
      {error && (
        <p role="alert" className="text-sm text-red-600">
          {error}
        </p>
      )}
      <button
        type="button"
        className={primary}
        disabled={cloning || name.trim() === "" || files.length === 0}
        onClick={() => void submit()}
      >
        {cloning ? t("audiobookStudio.cloning") : t("audiobookStudio.cloneVoice")}
      </button>
    </section>
  );
}

function CompileSection({
  rows,
  player,
  onError,
}: {
  rows: readonly StudioRow[];
  player: PlayerControls;
  onError: (text: string) => void;
}) {
  const { t } = useTranslation();
  const [maxParts, setMaxParts] = useState(1);
  const [compiling, setCompiling] = useState(false);
  const [files, setFiles] = useState<string[]>([]);
  const narrated = narratedRows(rows);

  const compile = async () => {
    setCompiling(true);
    onError("");
    try {
      setFiles(
        await combineAudio(
          narrated.map((row) => row.savedAudio?.audioUrl ?? ""),
          maxParts,
        ),
      );
    } catch (failure) {
      onError(t("audiobookStudio.compileFailed", { message: serviceFailureText(failure) }));
    } finally {
      setCompiling(false);
    }
  };

  const download = async (url: string, index: number) => {
    try {
      await downloadToFile(url, compiledFileName(index, files.length));
    } catch (failure) {
      onError(t("audiobookStudio.downloadFailed", { message: serviceFailureText(failure) }));
    }
  };

  return (
    <section className="flex flex-col gap-3 rounded-lg border p-4" data-testid="compile-section">
      <h3 className="font-semibold">{t("audiobookStudio.compileTitle")}</h3>
      <p className="text-sm text-muted-foreground">
        {t("audiobookStudio.compileHint", { count: narrated.length })}
      </p>
      <div className="flex items-center gap-3">
        <label className="flex items-center gap-2 text-sm">
          {t("audiobookStudio.outputParts")}
          <select
            className="rounded-md border bg-background px-2 py-1"
            value={maxParts}
            onChange={(event) => setMaxParts(Number(event.target.value))}
            data-testid="compile-parts"
          >
            <option value={1}>{t("audiobookStudio.onePart")}</option>
            <option value={2}>{t("audiobookStudio.parts", { count: 2 })}</option>
            <option value={3}>{t("audiobookStudio.parts", { count: 3 })}</option>
          </select>
        </label>
        <button type="button" className={primary} disabled={compiling} onClick={() => void compile()}>
          {compiling && <Loader2 className="h-4 w-4 animate-spin" aria-hidden />}
          {compiling ? t("audiobookStudio.compiling") : t("audiobookStudio.compile")}
        </button>
      </div>
      {files.length > 0 && (
        <div className="flex flex-col gap-2" data-testid="compiled-files">
          <p className="flex items-center gap-1 text-sm text-green-600">
            <CheckCircle2 className="h-4 w-4" aria-hidden />
            {t("audiobookStudio.compiled")}
          </p>
          {files.map((url, index) => (
            <div key={url} className="flex items-center gap-2 text-sm" data-compiled-index={index}>
              <button
                type="button"
                className={button}
                aria-label={player.playing === url ? t("audiobookStudio.stopRow") : t("audiobookStudio.play")}
                onClick={() => player.toggle(url, url)}
              >
                {player.playing === url ? <Pause className="h-4 w-4" /> : <Play className="h-4 w-4" />}
              </button>
              <span className="flex-1">
                {files.length === 1
                  ? t("audiobookStudio.fullAudiobook")
                  : t("audiobookStudio.partOf", { num: index + 1, total: files.length })}
              </span>
              <button type="button" className={button} onClick={() => void download(url, index)}>
                <Download className="h-4 w-4" aria-hidden />
                {t("audiobookStudio.download")}
              </button>
            </div>
          ))}
        </div>
      )}
    </section>
  );
}

function RowView({
  row,
  index,
  showsCost,
  player,
  onGenerate,
}: {
  row: StudioRow;
  index: number;
  showsCost: boolean;
  player: PlayerControls;
  onGenerate: () => void;
}) {
  const { t } = useTranslation();
  const saved = row.savedAudio;
  return (
    <li
      className="flex items-center gap-3 rounded-lg border p-3"
      data-demo-id={`audiobook-chapter-${index}`}
      data-chapter-id={row.chapterId}
      data-narrated={saved !== null}
    >
      <div className="min-w-0 flex-1">
        <p className="truncate font-medium">{row.chapterTitle}</p>
        <p className="text-xs text-muted-foreground">
          {t("audiobookStudio.rowCounts", { words: row.wordCount, chars: row.text.length })}
          {saved && ` · ${saved.voiceName}`}
          {showsCost && saved?.cost !== undefined && ` · $${saved.cost.toFixed(4)}`}
        </p>
      </div>
      {row.isGenerating ? (
        <Loader2 className="h-5 w-5 animate-spin" aria-hidden />
      ) : saved ? (
        <>
          <button
            type="button"
            className={button}
            data-demo-id={`audiobook-play-${index}`}
            aria-label={
              player.playing === row.chapterId ? t("audiobookStudio.stopRow") : t("audiobookStudio.play")
            }
            onClick={() => player.toggle(row.chapterId, saved.audioUrl)}
          >
            {player.playing === row.chapterId ? <Pause className="h-4 w-4" /> : <Play className="h-4 w-4" />}
          </button>
          <button
            type="button"
            className={button}
            data-demo-id={`audiobook-regen-${index}`}
            title={t("audiobookStudio.regenerate")}
            aria-label={t("audiobookStudio.regenerate")}
            onClick={onGenerate}
          >
            <RotateCcw className="h-4 w-4" aria-hidden />
          </button>
        </>
      ) : (
        <button
          type="button"
          className={primary}
          data-demo-id={`audiobook-generate-${index}`}
          disabled={row.text.trim() === ""}
          onClick={onGenerate}
        >
          {t("audiobookStudio.generate")}
        </button>
      )}
    </li>
  );
}

function StudioScreen({ project }: { project: Project }) {
  const { t } = useTranslation();
  const showsCost = useShowsCost();
  // A demo running when the studio opens supplies its rows and narrations.
  const [demoStory] = useState<StoryContent | null>(runningStory);
  const voices = useVoices(demoStory !== null);
  const [audioRef, player] = usePlayer();
  const [rows, setRows] = useState<StudioRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [generatingAll, setGeneratingAll] = useState(false);
  const [cloneOpen, setCloneOpen] = useState(false);
  const [error, setError] = useState("");

  /** Shows the rows `loading` gives, or its failure. */
  const showRows = useCallback(
    (loading: Promise<StudioRow[]>) =>
      loading
        .then((loaded) => setRows(loaded))
        .catch((failure: unknown) =>
          setError(t("audiobookStudio.loadFailed", { message: serviceFailureText(failure) })),
        )
        .finally(() => setLoading(false)),
    [t],
  );
  const loadRows = useCallback(
    () =>
      demoStory
        ? Promise.resolve(demoStudioRows(demoStory))
        : loadStudioRows(project.id, project.path, useAudioProgressStore.getState()),
    [project.id, project.path, demoStory],
  );

  useEffect(() => {
    void showRows(loadRows());
  }, [showRows, loadRows]);

  const reload = () => {
    setLoading(true);
    setError("");
    void showRows(loadRows());
  };

  const updateRow = (chapterId: string, change: Partial<StudioRow>) =>
    setRows((current) => current.map((row) => (row.chapterId === chapterId ? { ...row, ...change } : row)));

  const generateRow = async (row: StudioRow, voice: Voice | undefined) => {
    if (row.text.trim() === "" || !voice) return;
    updateRow(row.chapterId, { isGenerating: true });
    if (demoStory) {
      updateRow(row.chapterId, { savedAudio: await demoNarration(row, voice), isGenerating: false });
      return;
    }
    try {
      const speech = await textToSpeech(row.text, voice, "audiobook_production");
      const meta: AudioMeta = {
        chapterId: row.chapterId,
        voiceId: voice.id,
        voiceName: voice.name,
        audioUrl: speech.audioUrl,
        generatedAt: new Date().toISOString(),
        charCount: row.text.length,
      };
      if (speech.cost !== undefined) meta.cost = speech.cost;
      if (speech.duration !== undefined) meta.duration = speech.duration;
      await useAudioProgressStore.getState().saveAudio(project.id, project.path, row.chapterId, meta);
      updateRow(row.chapterId, { savedAudio: meta, isGenerating: false });
    } catch (failure) {
      updateRow(row.chapterId, { isGenerating: false });
      setError(
        t("audiobookStudio.rowFailed", { title: row.chapterTitle, message: serviceFailureText(failure) }),
      );
    }
  };

  const generateAllMissing = async () => {
    setGeneratingAll(true);
    const voice = voices.chosen;
    for (const row of rowsToGenerate(rows)) await generateRow(row, voice);
    setGeneratingAll(false);
  };

  const narrated = narratedRows(rows);
  const missing = rows.some((row) => row.savedAudio === null);
  const rowPlaying = rows.some((row) => row.chapterId === player.playing);
  const percent = rows.length === 0 ? 0 : Math.round((narrated.length / rows.length) * 100);

  return (
    <div className="flex h-full flex-col gap-4 overflow-y-auto p-6" data-testid="audiobook-studio">
      <header className="flex flex-col gap-2">
        <h2 className="text-xl font-semibold">{t("audiobookStudio.title")}</h2>
        <p className="text-sm text-muted-foreground">{t("audiobookStudio.subtitle")}</p>
        <div className="flex items-center gap-3 text-sm">
          <span data-testid="studio-progress">
            {t("audiobookStudio.narrated", { done: narrated.length, total: rows.length })}
          </span>
          <div className="h-2 w-40 overflow-hidden rounded-full bg-muted">
            <div className="h-full bg-blue-600" style={{ width: `${percent}%` }} />
          </div>
          {showsCost && <span>{t("audiobookStudio.total", { cost: totalCost(rows).toFixed(4) })}</span>}
        </div>
      </header>
      <div className="flex flex-wrap items-center gap-2">
        <VoicePicker
          choice={voices}
          tool="studio"
          label={t("audiobookStudio.voice")}
          refreshLabel={t("audiobookStudio.refreshVoices")}
          demoId="audiobook-voice-select"
        />
        <button type="button" className={button} onClick={reload}>
          {t("audiobookStudio.reload")}
        </button>
        {missing && (
          <button
            type="button"
            className={primary}
            data-demo-id="audiobook-generate-all"
            disabled={generatingAll}
            onClick={() => void generateAllMissing()}
          >
            {generatingAll ? t("audiobookStudio.loading") : t("audiobookStudio.generateAll")}
          </button>
        )}
        <button type="button" className={button} onClick={() => setCloneOpen((open) => !open)}>
          {t("audiobookStudio.cloneVoice")}
        </button>
        {narrated.length > 0 && (
          <button
            type="button"
            className={button}
            disabled={rowPlaying}
            onClick={() =>
              void player.playAll(
                narrated.map((row) => ({ key: row.chapterId, url: row.savedAudio?.audioUrl ?? "" })),
              )
            }
          >
            {t("audiobookStudio.previewAll")}
          </button>
        )}
        {player.playing !== null && (
          <button type="button" className={button} onClick={player.stop}>
            {t("audiobookStudio.stop")}
          </button>
        )}
      </div>
      {cloneOpen && (
        <CloneVoicePanel
          onCloned={async (id) => {
            await voices.refresh(id);
            setCloneOpen(false);
          }}
        />
      )}
      {error && (
        <p role="alert" className="text-sm text-red-600">
          {error}
        </p>
      )}
      {rows.length === 0 ? (
        <p className="text-sm text-muted-foreground">
          {loading ? t("audiobookStudio.loading") : t("audiobookStudio.empty")}
        </p>
      ) : (
        <ul className="flex flex-col gap-2">
          {rows.map((row, index) => (
            <RowView
              key={row.chapterId}
              row={row}
              index={index}
              showsCost={showsCost}
              player={player}
              onGenerate={() => void generateRow(row, voices.chosen)}
            />
          ))}
        </ul>
      )}
      {canCompile(rows) && <CompileSection rows={rows} player={player} onError={setError} />}
      <audio ref={audioRef} className="hidden" data-testid="studio-audio" />
    </div>
  );
}

export function AudiobookStudio() {
  const project = useProjectStore((state) => state.currentProject);
  return project ? <StudioScreen key={project.id} project={project} /> : null;
}
