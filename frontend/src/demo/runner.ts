// SPDX-License-Identifier: MIT
// Plays a script's steps one after another against the live interface, timing and recording each, and in
// testing mode builds the run's report.

import { useDemoStore } from "@/demo/demoStore";

import { demoScripts } from "./scripts";
import { runStep } from "./steps";
import { currentStory } from "./story";
import { checkpoint, DemoCancelled, isCurrent, type RunHandle } from "./timing";
import type { DemoStep, DemoStepResult, DemoTestReport, StepVerdict } from "./types";

export const COMPLETE_LABEL = "Demo complete";

const demo = () => useDemoStore.getState();

const errorMessage = (error: unknown) => (error instanceof Error ? error.message : String(error));

function failedVerdict(type: string): StepVerdict {
  return type.startsWith("assert") ? "fail" : "error";
}

function stepLabel(step: DemoStep): string {
  return step.label ?? step.type;
}

/** Runs one step and answers its result; a cancellation passes through. */
async function playStep(
  run: RunHandle,
  step: DemoStep,
  index: number,
  testing: boolean,
): Promise<DemoStepResult> {
  const started = performance.now();
  const result = (verdict: StepVerdict, error?: string): DemoStepResult => ({
    index,
    type: step.type,
    label: stepLabel(step),
    verdict,
    durationMs: Math.round(performance.now() - started),
    ...(error !== undefined ? { error } : {}),
  });
  try {
    await runStep(run, step);
    return result("pass");
  } catch (error) {
    if (error instanceof DemoCancelled) throw error;
    const message = errorMessage(error);
    if (testing) console.error(`[DemoTest] Step ${index + 1} (${step.type}) FAILED:`, message);
    else console.error("[Demo] Step failed:", error);
    return result(failedVerdict(step.type), message);
  }
}

export function buildReport(
  scriptId: string,
  scriptName: string,
  startedAt: string,
  totalDurationMs: number,
  steps: DemoStepResult[],
  slowThresholdMs: number,
): DemoTestReport {
  const count = (verdict: StepVerdict) => steps.filter((step) => step.verdict === verdict).length;
  return {
    scriptId,
    scriptName,
    startedAt,
    finishedAt: new Date().toISOString(),
    totalDurationMs: Math.round(totalDurationMs),
    steps,
    passed: count("pass"),
    failed: count("fail"),
    errors: count("error"),
    skipped: count("skip"),
    slowSteps: steps.filter((step) => step.durationMs > slowThresholdMs),
  };
}

/**
 * Plays `steps` as the script `scriptId`. A stop ends the run at its next checkpoint; a run replaced by a
 * later start ends there too and leaves the store to the new run.
 */
export async function runDemo(scriptId: string, steps: readonly DemoStep[]): Promise<void> {
  const run: RunHandle = { id: demo().startDemo(scriptId, steps, currentStory()) };
  demo().navCallbacks?.closeSettings();
  const testing = demo().testingEnabled;
  const scriptName = demoScripts.find((script) => script.id === scriptId)?.name ?? scriptId;
  const startedAt = new Date().toISOString();
  const started = performance.now();
  const results: DemoStepResult[] = [];
  try {
    for (const [index, step] of steps.entries()) {
      await checkpoint(run);
      demo().setStep(index, step.label ?? null);
      const result = await playStep(run, step, index, testing);
      results.push(result);
      if (testing) demo().pushStepResult(result);
    }
  } catch (error) {
    if (!(error instanceof DemoCancelled)) console.error("[Demo] Unexpected error:", error);
  } finally {
    if (isCurrent(run)) finish(scriptId, scriptName, startedAt, started, results, steps.length, testing);
  }
}

function finish(
  scriptId: string,
  scriptName: string,
  startedAt: string,
  started: number,
  results: DemoStepResult[],
  total: number,
  testing: boolean,
): void {
  demo().setAnnotation(null);
  if (testing) {
    const report = buildReport(
      scriptId,
      scriptName,
      startedAt,
      performance.now() - started,
      results,
      demo().slowThresholdMs,
    );
    demo().setLastReport(report);
    console.info(`[DemoTest] Report for "${scriptName}":`, report);
  }
  if (demo().isRunning) demo().setStep(total, COMPLETE_LABEL);
}
