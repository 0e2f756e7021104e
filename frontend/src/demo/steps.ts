// SPDX-License-Identifier: MIT
// What each step type does; a type the runner does not know does nothing.

import { useDemoStore } from "@/demo/demoStore";
import type { WorkspaceTab } from "@/stores/workspaceStore";

import * as assertions from "./assertions";
import { isCreateStep, runCreateStep } from "./createSteps";
import { chooseOption, clickDemoElement, scrollDemoElement, typeInto } from "./elements";
import { narrate } from "./narration";
import { annotationMinMs, checkpoint, ensureCurrent, wait, type RunHandle } from "./timing";
import type { DemoStep } from "./types";

const demo = () => useDemoStore.getState();

/** Blank-separated words of `text`. */
const wordCount = (text: string) => text.split(/\s+/).filter((word) => word !== "").length;

function navigate(tab: string, view: string | undefined): boolean {
  const nav = demo().navCallbacks;
  if (!nav) return false;
  nav.setTab(tab as WorkspaceTab);
  if (view !== undefined) {
    if (tab === "planning") nav.setPlanningView(view);
    else if (tab === "query") nav.setQueryView(view);
    else if (tab === "publishing") nav.setPublishingView(view);
  }
  return true;
}

/** Sleeps in slices until the run is resumed; a stop ends it. */
async function holdPaused(run: RunHandle): Promise<void> {
  demo().pauseDemo();
  await checkpoint(run);
}

async function annotate(run: RunHandle, step: Extract<DemoStep, { type: "annotation" }>): Promise<void> {
  demo().setAnnotation({ text: step.text, position: step.position ?? "bottom" });
  const { narrationEnabled, narrationVoiceId } = demo();
  const spokenMs = narrationEnabled && narrationVoiceId ? await narrate(step.text, narrationVoiceId) : 0;
  ensureCurrent(run);
  await wait(run, Math.max(spokenMs, step.duration ?? 3000, annotationMinMs(demo())));
  demo().setAnnotation(null);
}

async function click(run: RunHandle, id: string, after: number): Promise<void> {
  clickDemoElement(id);
  await wait(run, after);
}

async function scaffoldChat(
  run: RunHandle,
  step: Extract<DemoStep, { type: "scaffoldChat" }>,
): Promise<void> {
  demo().loadScaffoldResponses(step.exchanges);
  for (const exchange of step.exchanges) {
    await checkpoint(run);
    await wait(run, 500);
    await typeInto(run, "scaffold-chat-input", exchange.userMessage, 25);
    await wait(run, 300);
    await click(run, "scaffold-chat-send", Math.max(2000, 50 * wordCount(exchange.aiResponse)));
  }
}

/** Opens an editing dialog through the shell's callback, then waits `after`. */
async function openThrough(
  run: RunHandle,
  open: "openDevEdit" | "openLineEdit" | "openCopyEdit",
  after: number,
) {
  demo().navCallbacks?.[open]();
  await wait(run, after);
}

export async function runStep(run: RunHandle, step: DemoStep): Promise<void> {
  if (isCreateStep(step)) return runCreateStep(run, step);
  switch (step.type) {
    case "navigate":
      if (navigate(step.tab, step.view)) await wait(run, 600);
      return;
    case "wait":
      return wait(run, step.ms);
    case "pause":
      return holdPaused(run);
    case "annotation":
      return annotate(run, step);
    case "typeText":
      return typeInto(run, step.selector, step.text, step.speed);
    case "click":
      return click(run, step.selector, 300);
    case "selectOption":
      chooseOption(step.selector, step.value);
      return wait(run, 300);
    case "fillForm":
      for (const field of step.fields) {
        await typeInto(run, field.selector, field.value, 30);
        await wait(run, 200);
      }
      return;
    case "scrollElement":
      return scrollDemoElement(run, step.selector, step.scrollBy, step.duration);
    case "scaffoldOpen":
      return click(run, "scaffold-begin", 800);
    case "scaffoldSetSettings":
      await typeInto(run, "scaffold-genre", step.genre, 50);
      await wait(run, 300);
      await typeInto(run, "scaffold-wordcount", String(step.wordCount), 50);
      return wait(run, 400);
    case "scaffoldStartChat":
      return click(run, "scaffold-start-chat", 1000);
    case "scaffoldChat":
      return scaffoldChat(run, step);
    case "scaffoldGenerate":
      return click(run, "scaffold-generate", 3000);
    case "scaffoldReviewTab":
      return click(run, `scaffold-tab-${step.tab}`, 800);
    case "scaffoldCreateChapters":
      return click(run, "scaffold-create-chapters", 4000);
    case "openDevEdit":
      return openThrough(run, "openDevEdit", 3500);
    case "openLineEdit":
      return openThrough(run, "openLineEdit", 3000);
    case "openCopyEdit":
      return openThrough(run, "openCopyEdit", 3500);
    case "devEditFollowUp":
      await typeInto(run, "dev-edit-followup-input", step.question, 20);
      await wait(run, 500);
      return click(run, "dev-edit-followup-send", Math.max(3000, 30 * wordCount(step.response)));
    case "assertVisible":
      return assertions.assertVisible(step);
    case "assertNotVisible":
      return assertions.assertNotVisible(step);
    case "assertText":
      return assertions.assertText(step);
    case "assertCount":
      return assertions.assertCount(step);
    case "assertStoreValue":
      return assertions.assertStoreValue(step);
    default:
      return;
  }
}
