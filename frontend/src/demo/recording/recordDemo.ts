// SPDX-License-Identifier: MIT
// Recording a demo to a video file, and the two batches that record the five marketing slides one after
// another: the carousel videos (full scripts) and the highlight clips (their short versions).

import i18n from "@/i18n";
import { useDemoStore } from "@/demo/demoStore";

import { runDemo } from "../runner";
import { demoScripts } from "../scripts";
import { currentStory } from "../story";
import { ScreenRecorder } from "./screenRecorder";

export interface Slide {
  id: string;
  scriptId: string;
  carouselFile: string;
  clipFile: string;
}

export const SLIDES: readonly Slide[] = [
  {
    id: "scaffold",
    scriptId: "magic-scaffold",
    carouselFile: "carousel-01-scaffold",
    clipFile: "clip-01-scaffold",
  },
  {
    id: "editor",
    scriptId: "developmental-edit",
    carouselFile: "carousel-02-editor",
    clipFile: "clip-02-editor",
  },
  {
    id: "planning",
    scriptId: "corkboard",
    carouselFile: "carousel-03-planning",
    clipFile: "clip-03-planning",
  },
  {
    id: "query",
    scriptId: "query-letter-builder",
    carouselFile: "carousel-04-query",
    clipFile: "clip-04-query",
  },
  {
    id: "publish",
    scriptId: "format-manager",
    carouselFile: "carousel-05-publish",
    clipFile: "clip-05-publish",
  },
];

export type BatchKind = "carousel" | "clips";

const BATCH_WAITS: Record<BatchKind, { before: number; after: number }> = {
  carousel: { before: 1500, after: 2000 },
  clips: { before: 1000, after: 1500 },
};

const sleep = (ms: number) => new Promise<void>((resolve) => window.setTimeout(resolve, ms));

/**
 * Runs the script `scriptId` while recording the window and saves the video as `fileName`, else as
 * "demo-{scriptId}-{ms}"; `highlight` plays the script's short version when it has one. Answers whether a
 * video was saved.
 */
export async function recordDemo(scriptId: string, fileName?: string, highlight = false): Promise<boolean> {
  const script = demoScripts.find((entry) => entry.id === scriptId);
  if (!script) return false;
  let session;
  try {
    session = await ScreenRecorder.start();
  } catch (error) {
    console.error("[Demo] Recording could not start:", error);
    return false;
  }
  const demo = useDemoStore.getState();
  try {
    demo.setRecording(true, session);
    const story = currentStory();
    const steps =
      highlight && script.buildHighlightSteps ? script.buildHighlightSteps(story) : script.buildSteps(story);
    await runDemo(scriptId, steps);
    const video = await session.stop();
    useDemoStore.getState().setRecording(false, null);
    await ScreenRecorder.save(video, fileName ?? `demo-${scriptId}-${Date.now()}`);
    return true;
  } catch (error) {
    console.error("[Demo] Recording failed:", error);
    useDemoStore.getState().setRecording(false, null);
    return false;
  }
}

function progressStatus(kind: BatchKind, index: number, slide: Slide): string {
  const key = kind === "carousel" ? "demoSettings.batch.recording" : "demoSettings.batch.recordingClip";
  return i18n.t(key, { index, total: SLIDES.length, slide: slide.id });
}

function failureStatus(kind: BatchKind, slide: Slide, saved: number): string {
  return kind === "carousel"
    ? i18n.t("demoSettings.batch.failed", { slide: slide.id, count: saved })
    : i18n.t("demoSettings.batch.clipFailed", { slide: slide.id, count: saved });
}

function doneStatus(kind: BatchKind): string {
  const key = kind === "carousel" ? "demoSettings.batch.doneCarousel" : "demoSettings.batch.doneClips";
  return i18n.t(key, { count: SLIDES.length });
}

/**
 * Records the five slides in turn, stopping at the first failure. The flag and status live in the demo
 * store, so the batch outlasts the settings window and no second batch or run starts on top of it.
 * Answers the number of videos saved.
 */
export async function recordBatch(kind: BatchKind): Promise<number> {
  const store = useDemoStore.getState();
  if (store.batchRunning) return 0;
  const waits = BATCH_WAITS[kind];
  let saved = 0;
  store.setBatch(true, null);
  try {
    for (const [position, slide] of SLIDES.entries()) {
      useDemoStore.getState().setBatch(true, progressStatus(kind, position + 1, slide));
      await sleep(waits.before);
      const file = kind === "carousel" ? slide.carouselFile : slide.clipFile;
      if (!(await recordDemo(slide.scriptId, file, kind === "clips"))) {
        useDemoStore.getState().setBatch(false, failureStatus(kind, slide, saved));
        return saved;
      }
      saved += 1;
      await sleep(waits.after);
    }
    useDemoStore.getState().setBatch(false, doneStatus(kind));
    return saved;
  } catch (error) {
    console.error("[Demo] Batch failed:", error);
    useDemoStore.getState().setBatch(false, null);
    return saved;
  }
}
