// SPDX-License-Identifier: MIT
// What a running demo shows over the workspace: the annotation bubble, the control bar and the background
// music. Nothing shows while no demo runs.

import { Pause, Play, RotateCcw, Square } from "lucide-react";
import { useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";

import { useDemoStore, type Annotation } from "@/demo/demoStore";

import { runDemo } from "./runner";
import { currentStory } from "./story";
import { demoScripts } from "./scripts";

export const PLAYBACK_SPEEDS = [0.5, 1, 1.5, 2, 4] as const;
export const REPLAY_DELAY_MS = 300;
export const MUSIC_VOLUME = 0.15;
const SLOW_STEP_MS = 2000;

/** The speed after `speed` in the cycle; a speed outside it goes to the first. */
export function nextSpeed(speed: number): number {
  const at = PLAYBACK_SPEEDS.indexOf(speed as (typeof PLAYBACK_SPEEDS)[number]);
  return PLAYBACK_SPEEDS[at < 0 ? 0 : (at + 1) % PLAYBACK_SPEEDS.length] ?? PLAYBACK_SPEEDS[0];
}

/** Stops the demo and, shortly after, plays the same script again from the current story. */
export function replayDemo(): void {
  const { currentScriptId, stopDemo } = useDemoStore.getState();
  const script = demoScripts.find((entry) => entry.id === currentScriptId);
  stopDemo();
  if (!script) return;
  setTimeout(() => {
    void runDemo(script.id, script.buildSteps(currentStory()));
  }, REPLAY_DELAY_MS);
}

const bubblePlace: Record<Annotation["position"], string> = {
  center: "left-1/2 top-1/2 -translate-x-1/2 -translate-y-1/2",
  top: "left-1/2 top-16 -translate-x-1/2",
  bottom: "bottom-24 left-1/2 -translate-x-1/2",
};

function AnnotationBubble({ annotation }: { annotation: Annotation }) {
  const animation = annotation.position === "center" ? "vorlith-demo-scale" : "vorlith-demo-rise";
  return (
    <div className={`pointer-events-none fixed z-[10000] max-w-xl ${bubblePlace[annotation.position]}`}>
      {/* A new key per annotation replays the entrance. */}
      <div
        key={annotation.text}
        data-testid="demo-annotation"
        data-position={annotation.position}
        className={`${animation} overflow-hidden rounded-xl bg-violet-950/85 text-white shadow-2xl backdrop-blur`}
      >
        <div className="h-0.5 bg-gradient-to-r from-violet-400 via-fuchsia-400 to-sky-400" />
        <p className="px-5 py-3 text-base leading-relaxed">{annotation.text}</p>
      </div>
    </div>
  );
}

function TestCounts() {
  const { t } = useTranslation();
  const results = useDemoStore((state) => state.liveStepResults);
  const count = (verdict: string) => results.filter((result) => result.verdict === verdict).length;
  const lastMs = results[results.length - 1]?.durationMs;
  return (
    <span className="flex items-center gap-2 text-xs" data-testid="demo-test-counts">
      <span className="text-green-400">{count("pass")}</span>
      <span className="text-red-400">
        {count("fail")}
        {t("demoSettings.overlay.failedSuffix")}
      </span>
      <span className="text-amber-400">
        {count("error")}
        {t("demoSettings.overlay.errorSuffix")}
      </span>
      {lastMs !== undefined && (
        <span className={lastMs > SLOW_STEP_MS ? "text-amber-400" : "text-white/70"}>{lastMs}ms</span>
      )}
    </span>
  );
}

function EndState({ anyFailed }: { anyFailed: boolean }) {
  const { t } = useTranslation();
  const testing = useDemoStore((state) => state.testingEnabled);
  const results = useDemoStore((state) => state.liveStepResults);
  const passed = results.filter((result) => result.verdict === "pass").length;
  return (
    <span className="flex items-center gap-2 text-sm" data-testid="demo-end">
      <span className={`h-2 w-2 rounded-full ${anyFailed ? "bg-red-500" : "bg-green-500"}`} />
      {testing
        ? t("demoSettings.overlay.passedCount", { passed, total: results.length })
        : t("demoSettings.overlay.complete")}
    </span>
  );
}

const barButton = "rounded-md p-1.5 hover:bg-white/10";

function ControlBar() {
  const { t } = useTranslation();
  const demo = useDemoStore();
  const done = demo.currentStepIndex >= demo.totalSteps;
  const anyFailed = demo.liveStepResults.some((result) => result.verdict !== "pass");
  const percent = demo.totalSteps === 0 ? 0 : Math.min(100, (demo.currentStepIndex / demo.totalSteps) * 100);
  return (
    <div
      data-testid="demo-controls"
      className="fixed bottom-4 left-1/2 z-[10000] flex -translate-x-1/2 items-center gap-3 rounded-full bg-gray-900/90 px-4 py-2 text-white shadow-2xl"
    >
      {demo.isRecording && (
        <span className="animate-pulse rounded bg-red-600 px-1.5 text-xs font-bold">
          {t("demoSettings.overlay.recording")}
        </span>
      )}
      {demo.marketingTempo.enabled && (
        <span className="rounded bg-violet-600 px-1.5 text-xs font-bold">
          {t("demoSettings.overlay.tempo")}
        </span>
      )}
      {demo.testingEnabled && <TestCounts />}
      <div className="flex items-center gap-2">
        <div className="h-1.5 w-32 overflow-hidden rounded-full bg-white/20">
          <div
            className={`h-full ${anyFailed ? "bg-red-500" : "bg-violet-400"}`}
            style={{ width: `${percent}%` }}
          />
        </div>
        <span className="text-xs tabular-nums" data-testid="demo-progress">
          {t("demoSettings.overlay.progress", { index: demo.currentStepIndex, total: demo.totalSteps })}
        </span>
      </div>
      {!done && demo.currentStepLabel && (
        <span className="max-w-xs truncate text-sm" data-testid="demo-step-label">
          {demo.currentStepLabel}
        </span>
      )}
      {!done && (
        <button
          type="button"
          className={barButton}
          aria-label={demo.isPaused ? t("demoSettings.overlay.resume") : t("demoSettings.overlay.pause")}
          onClick={demo.isPaused ? demo.resumeDemo : demo.pauseDemo}
        >
          {demo.isPaused ? <Play className="h-4 w-4" /> : <Pause className="h-4 w-4" />}
        </button>
      )}
      <button
        type="button"
        className={`${barButton} text-xs font-semibold`}
        aria-label={t("demoSettings.overlay.changeSpeed")}
        onClick={() => demo.setPlaybackSpeed(nextSpeed(demo.playbackSpeed))}
      >
        {t("demoSettings.overlay.speed", { speed: demo.playbackSpeed })}
      </button>
      <button
        type="button"
        className={barButton}
        aria-label={t("demoSettings.overlay.stop")}
        onClick={demo.stopDemo}
      >
        <Square className="h-4 w-4" />
      </button>
      {done && (
        <>
          <EndState anyFailed={anyFailed} />
          <button
            type="button"
            className={barButton}
            aria-label={t("demoSettings.overlay.replay")}
            title={t("demoSettings.overlay.replay")}
            onClick={replayDemo}
          >
            <RotateCcw className="h-4 w-4" />
          </button>
        </>
      )}
    </div>
  );
}

/** Loops the chosen track quietly while the demo plays; paused with it, stopped when it ends. */
function useBackgroundMusic(): void {
  const isRunning = useDemoStore((state) => state.isRunning);
  const isPaused = useDemoStore((state) => state.isPaused);
  const enabled = useDemoStore((state) => state.musicEnabled);
  const track = useDemoStore((state) => state.musicTrackUrl);
  const audio = useRef<HTMLAudioElement | null>(null);

  useEffect(() => {
    if (!isRunning || !enabled || !track) return;
    const music = new Audio(track);
    music.loop = true;
    music.volume = MUSIC_VOLUME;
    audio.current = music;
    return () => {
      music.pause();
      audio.current = null;
    };
  }, [isRunning, enabled, track]);

  useEffect(() => {
    const music = audio.current;
    if (!music) return;
    if (isPaused) music.pause();
    else music.play().catch((error: unknown) => console.warn("[Demo] Music failed to play:", error));
  }, [isPaused, isRunning, enabled, track]);
}

export function DemoOverlay() {
  const isRunning = useDemoStore((state) => state.isRunning);
  const annotation = useDemoStore((state) => state.annotation);
  useBackgroundMusic();
  if (!isRunning) return null;
  return (
    <>
      {annotation && <AnnotationBubble annotation={annotation} />}
      <ControlBar />
    </>
  );
}
