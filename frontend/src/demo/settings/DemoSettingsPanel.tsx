// SPDX-License-Identifier: MIT
// The administrator's demo control room: the demo novel, single runs and recordings, the two batch
// recordings, testing and tempo options, narration and music, picture pre-generation and the last report.

import { ChevronDown, ChevronRight } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import { dialog } from "@/bridge";
import i18n from "@/i18n";
import { type BatchKind, recordBatch, recordDemo, SLIDES } from "@/demo/recording/recordDemo";
import { type CaptureMethod, detectCaptureMethod } from "@/demo/recording/screenRecorder";
import { demoPresets } from "@/demo/presets";
import { runDemo } from "@/demo/runner";
import { demoScripts } from "@/demo/scripts";
import { currentStory, useDemoStory } from "@/demo/story";
import type { DemoScript } from "@/demo/types";
import { useDemoStore } from "@/demo/demoStore";
import { useProjectStore } from "@/stores/projectStore";

import { SettingsSection, SwitchRow } from "@/settings/SettingRows";
import { AudioSection } from "./AudioSection";
import { DemoTestReportView } from "./DemoTestReportView";
import { ImagesSection } from "./ImagesSection";
import { StoryContentSection } from "./StoryContentSection";
import { Slider, TempoSection } from "./TempoSection";

const CAPTURE_LABELS: Record<CaptureMethod, string> = {
  displayMedia: "demoSettings.captureDisplayMedia",
  canvas: "demoSettings.captureCanvas",
  none: "demoSettings.captureNone",
};

const buttonClass = "rounded border px-2 py-1 text-sm disabled:opacity-50";

/** Whether a run, a recording or a batch may start now. */
function useCanStart(): boolean {
  const projectOpen = useProjectStore((state) => state.currentProject !== null);
  const running = useDemoStore((state) => state.isRunning);
  const batchRunning = useDemoStore((state) => state.batchRunning);
  return projectOpen && !running && !batchRunning;
}

function ProjectNote() {
  const { t } = useTranslation();
  const name = useProjectStore((state) => state.currentProject?.name ?? null);
  if (name === null) {
    return <p className="text-sm text-red-500">{t("demoSettings.noProject")}</p>;
  }
  return (
    <p className="text-sm">
      {t("demoSettings.activeProject", { name })}{" "}
      <span className="text-muted-foreground">{t("demoSettings.projectNote")}</span>
    </p>
  );
}

function PresetCards() {
  const { t } = useTranslation();
  const activeId = useDemoStore((state) => state.activePresetId);
  const setActivePreset = useDemoStore((state) => state.setActivePreset);
  return (
    <SettingsSection title={t("demoSettings.storyTitle")}>
      <div className="grid gap-2 sm:grid-cols-2">
        {demoPresets.map((preset) => (
          <button
            key={preset.id}
            type="button"
            className={`rounded border p-2 text-left ${preset.id === activeId ? "border-primary" : ""}`}
            aria-pressed={preset.id === activeId}
            onClick={() => setActivePreset(preset.id)}
          >
            <div className="flex items-center gap-2 font-medium">
              {preset.id === activeId && <span className="h-2 w-2 rounded-full bg-primary" />}
              {preset.name}
            </div>
            <div className="text-xs text-muted-foreground">{preset.genre}</div>
            <div className="text-xs">{preset.description}</div>
          </button>
        ))}
      </div>
    </SettingsSection>
  );
}

function SlideChips() {
  return (
    <div className="flex flex-wrap gap-1">
      {SLIDES.map((slide) => (
        <span key={slide.id} className="rounded-full border px-2 text-xs">
          {slide.id}
        </span>
      ))}
    </div>
  );
}

function BatchButton({ kind, label, method }: { kind: BatchKind; label: string; method: CaptureMethod }) {
  const { t } = useTranslation();
  const canStart = useCanStart();
  const batchRunning = useDemoStore((state) => state.batchRunning);
  return (
    <button
      type="button"
      className={buttonClass}
      data-demo-batch={kind}
      disabled={!canStart || method === "none"}
      onClick={() => void recordBatch(kind)}
    >
      {batchRunning ? t("demoSettings.recordingBusy") : label}
    </button>
  );
}

function BatchSections({ method }: { method: CaptureMethod }) {
  const { t } = useTranslation();
  const status = useDemoStore((state) => state.batchStatus);
  return (
    <>
      <SettingsSection title={t("demoSettings.carouselTitle")}>
        <p className="text-sm text-muted-foreground">{t("demoSettings.carouselIntro")}</p>
        <p className="text-sm" data-demo-capture={method}>
          {t("demoSettings.captureMethod")} {t(CAPTURE_LABELS[method])}
        </p>
        <SlideChips />
        <BatchButton kind="carousel" label={t("demoSettings.recordCarousel")} method={method} />
        {status && (
          <p className="text-sm" data-demo-batch-status="">
            {status}
          </p>
        )}
      </SettingsSection>
      <SettingsSection title={t("demoSettings.clipsTitle")}>
        <p className="text-sm text-muted-foreground">{t("demoSettings.clipsIntro")}</p>
        <SlideChips />
        <BatchButton kind="clips" label={t("demoSettings.recordClips")} method={method} />
      </SettingsSection>
    </>
  );
}

async function recordOne(scriptId: string): Promise<void> {
  if (!(await recordDemo(scriptId))) {
    await dialog.message(i18n.t("demoSettings.recordFailed"), { kind: "error" });
  }
}

function ScriptRow({ script, method }: { script: DemoScript; method: CaptureMethod }) {
  const { t } = useTranslation();
  const story = useDemoStory();
  const canStart = useCanStart();
  const [expanded, setExpanded] = useState(false);
  const steps = script.buildSteps(story).length;
  return (
    <li className="rounded border p-2" data-demo-script={script.id}>
      <div className="flex items-center gap-2">
        <button
          type="button"
          className="flex flex-1 items-center gap-1 text-left"
          aria-expanded={expanded}
          onClick={() => setExpanded(!expanded)}
        >
          {expanded ? <ChevronDown size={14} /> : <ChevronRight size={14} />}
          <span className="font-medium">{script.name}</span>
          <span className="ml-2 text-xs text-muted-foreground">
            {t("demoSettings.scriptMeta", { feature: script.feature, count: steps })}
          </span>
        </button>
        {method !== "none" && (
          <button
            type="button"
            className={buttonClass}
            title={t("demoSettings.recordTooltip")}
            disabled={!canStart}
            onClick={() => void recordOne(script.id)}
          >
            {t("demoSettings.record")}
          </button>
        )}
        <button
          type="button"
          className={buttonClass}
          disabled={!canStart}
          onClick={() => void runDemo(script.id, script.buildSteps(currentStory()))}
        >
          {t("demoSettings.run")}
        </button>
      </div>
      {expanded && <p className="mt-1 text-sm text-muted-foreground">{script.description}</p>}
    </li>
  );
}

function ScriptList({ method }: { method: CaptureMethod }) {
  const { t } = useTranslation();
  return (
    <SettingsSection title={t("demoSettings.scriptsTitle")}>
      <ul className="space-y-2">
        {demoScripts.map((script) => (
          <ScriptRow key={script.id} script={script} method={method} />
        ))}
      </ul>
    </SettingsSection>
  );
}

function TestingSection() {
  const { t } = useTranslation();
  const enabled = useDemoStore((state) => state.testingEnabled);
  const threshold = useDemoStore((state) => state.slowThresholdMs);
  const report = useDemoStore((state) => state.lastReport);
  const setEnabled = useDemoStore((state) => state.setTestingEnabled);
  const setThreshold = useDemoStore((state) => state.setSlowThreshold);
  const clearReport = useDemoStore((state) => state.clearReport);
  return (
    <SettingsSection title={t("demoSettings.testingTitle")}>
      <SwitchRow
        label={t("demoSettings.enableTesting")}
        hint={t("demoSettings.testingIntro")}
        checked={enabled}
        onChange={setEnabled}
      />
      {enabled && (
        <Slider
          label={t("demoSettings.slowThreshold", { ms: threshold })}
          shown=""
          value={threshold}
          min={500}
          max={10000}
          step={500}
          onChange={setThreshold}
        />
      )}
      {report && <DemoTestReportView report={report} onClear={clearReport} />}
    </SettingsSection>
  );
}

export function DemoSettingsPanel() {
  const { t } = useTranslation();
  // The capture method is settled once, when the panel is made.
  const [method] = useState(() => detectCaptureMethod());
  return (
    <div className="space-y-6" data-settings-tab="demo">
      <SettingsSection title={t("demoSettings.title")}>
        <p className="text-sm text-muted-foreground">{t("demoSettings.intro")}</p>
        <ProjectNote />
      </SettingsSection>
      <PresetCards />
      <BatchSections method={method} />
      <ScriptList method={method} />
      <TestingSection />
      <TempoSection />
      <AudioSection />
      <StoryContentSection />
      <ImagesSection />
    </div>
  );
}
