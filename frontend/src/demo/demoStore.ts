// SPDX-License-Identifier: MIT
// The scripted demo's state: the run in progress, the demo novel the screens take their answers from, the
// navigation callbacks the shell registers at mount and the writer's demo settings. Only the settings and the
// story are kept in local storage; a run never survives a restart. The store holds no preset's story, only
// which preset is chosen (`./story` reads the story), so it can be part of the first screen.

import { create } from "zustand";
import { persist } from "zustand/middleware";

import { FIRST_PRESET_ID, isPresetId } from "@/demo/presets/catalogue";
import type { AnnotationPosition, DemoStep, DemoStepResult, DemoTestReport } from "@/demo/types";
import type { ScaffoldExchange, StoryContent } from "@/records/storyContent";

import type { WorkspaceTab } from "@/stores/workspaceStore";

export const DEMO_STORE_KEY = "vorlith-demo-store";
export const DEMO_STORE_VERSION = 3;

/** What a scripted demo may do to the workspace's navigation. */
export interface NavCallbacks {
  setTab: (tab: WorkspaceTab) => void;
  setPlanningView: (view: string) => void;
  setQueryView: (view: string) => void;
  setPublishingView: (view: string) => void;
  closeSettings: () => void;
  openDevEdit: () => void;
  openLineEdit: () => void;
  openCopyEdit: () => void;
}

export interface Annotation {
  text: string;
  position: AnnotationPosition;
}

export interface MarketingTempo {
  enabled: boolean;
  typingSpeedMultiplier: number;
  waitMultiplier: number;
  annotationMinMs: number;
  scrollSpeedMultiplier: number;
}

/** A recording in progress; its shape belongs to the recorder. */
export type RecordingSession = object;

/** The fields kept in local storage. */
export interface PersistedDemoFields {
  playbackSpeed: number;
  activePresetId: string;
  /** The writer's own story; null: the active preset's as it ships. */
  storyContent: StoryContent | null;
  narrationEnabled: boolean;
  narrationVoiceId: string | null;
  musicEnabled: boolean;
  musicTrackUrl: string | null;
  testingEnabled: boolean;
  slowThresholdMs: number;
  marketingTempo: MarketingTempo;
  _version: number;
}

export interface DemoState extends PersistedDemoFields {
  isRunning: boolean;
  isPaused: boolean;
  currentScriptId: string | null;
  /** The demo novel the run in progress takes its answers from. */
  runStory: StoryContent | null;
  currentStepIndex: number;
  totalSteps: number;
  isRecording: boolean;
  recordingSession: RecordingSession | null;
  annotation: Annotation | null;
  currentStepLabel: string | null;
  scaffoldResponseQueue: string[];
  navCallbacks: NavCallbacks | null;
  lastReport: DemoTestReport | null;
  liveStepResults: DemoStepResult[];
  /** Counts the runs started; a run whose number is no longer current has been replaced. */
  runId: number;
  /** A batch recording goes on while the settings window is closed; its flag and status live here. */
  batchRunning: boolean;
  batchStatus: string | null;

  setActivePreset: (id: string) => void;
  setStoryContent: (content: StoryContent) => void;
  resetStoryContent: () => void;
  setNavCallbacks: (callbacks: NavCallbacks | null) => void;
  /** Starts a run of `steps`, built from `story`; answers the run's id. */
  startDemo: (scriptId: string, steps: readonly DemoStep[], story: StoryContent) => number;
  stopDemo: () => void;
  pauseDemo: () => void;
  resumeDemo: () => void;
  setStep: (index: number, label: string | null) => void;
  setPlaybackSpeed: (speed: number) => void;
  setAnnotation: (annotation: Annotation | null) => void;
  loadScaffoldResponses: (exchanges: readonly ScaffoldExchange[]) => void;
  consumeScaffoldResponse: () => string | null;
  setRecording: (recording: boolean, session: RecordingSession | null) => void;
  setNarrationEnabled: (enabled: boolean) => void;
  setNarrationVoiceId: (voiceId: string | null) => void;
  setMusicEnabled: (enabled: boolean) => void;
  setMusicTrackUrl: (url: string | null) => void;
  setTestingEnabled: (enabled: boolean) => void;
  pushStepResult: (result: DemoStepResult) => void;
  setLastReport: (report: DemoTestReport | null) => void;
  clearReport: () => void;
  setSlowThreshold: (ms: number) => void;
  setMarketingTempo: (change: Partial<MarketingTempo>) => void;
  setBatch: (running: boolean, status: string | null) => void;
}

export const DEFAULT_MARKETING_TEMPO: MarketingTempo = {
  enabled: false,
  typingSpeedMultiplier: 8,
  waitMultiplier: 0.3,
  annotationMinMs: 2000,
  scrollSpeedMultiplier: 3,
};

const idleRun = {
  isRunning: false,
  isPaused: false,
  currentScriptId: null,
  runStory: null,
  currentStepIndex: 0,
  totalSteps: 0,
  annotation: null,
  currentStepLabel: null,
};

function persistedFields(state: DemoState): PersistedDemoFields {
  return {
    playbackSpeed: state.playbackSpeed,
    activePresetId: state.activePresetId,
    storyContent: state.storyContent,
    narrationEnabled: state.narrationEnabled,
    narrationVoiceId: state.narrationVoiceId,
    musicEnabled: state.musicEnabled,
    musicTrackUrl: state.musicTrackUrl,
    testingEnabled: state.testingEnabled,
    slowThresholdMs: state.slowThresholdMs,
    marketingTempo: state.marketingTempo,
    _version: state._version,
  };
}

/** A stored state of an older version starts again from the first preset's story. */
export function migrateDemoState(stored: unknown, version: number): Partial<PersistedDemoFields> {
  const fields = (
    typeof stored === "object" && stored !== null ? stored : {}
  ) as Partial<PersistedDemoFields>;
  if (version >= DEMO_STORE_VERSION) return fields;
  return { ...fields, activePresetId: FIRST_PRESET_ID, storyContent: null, _version: DEMO_STORE_VERSION };
}

export const useDemoStore = create<DemoState>()(
  persist(
    (set, get) => ({
      ...idleRun,
      playbackSpeed: 1,
      isRecording: false,
      recordingSession: null,
      activePresetId: FIRST_PRESET_ID,
      storyContent: null,
      scaffoldResponseQueue: [],
      navCallbacks: null,
      narrationEnabled: false,
      narrationVoiceId: null,
      musicEnabled: false,
      musicTrackUrl: null,
      testingEnabled: false,
      lastReport: null,
      liveStepResults: [],
      slowThresholdMs: 2000,
      marketingTempo: { ...DEFAULT_MARKETING_TEMPO },
      _version: DEMO_STORE_VERSION,
      runId: 0,
      batchRunning: false,
      batchStatus: null,

      setActivePreset: (id) => {
        if (isPresetId(id)) set({ activePresetId: id, storyContent: null });
      },
      setStoryContent: (storyContent) => set({ storyContent }),
      resetStoryContent: () => set({ storyContent: null }),
      setNavCallbacks: (navCallbacks) => set({ navCallbacks }),
      startDemo: (scriptId, steps, story) => {
        const runId = get().runId + 1;
        set({
          ...idleRun,
          isRunning: true,
          currentScriptId: scriptId,
          runStory: story,
          totalSteps: steps.length,
          liveStepResults: [],
          runId,
        });
        return runId;
      },
      stopDemo: () =>
        set({ ...idleRun, scaffoldResponseQueue: [], isRecording: false, recordingSession: null }),
      pauseDemo: () => set({ isPaused: true }),
      resumeDemo: () => set({ isPaused: false }),
      setStep: (currentStepIndex, currentStepLabel) => set({ currentStepIndex, currentStepLabel }),
      setPlaybackSpeed: (playbackSpeed) => set({ playbackSpeed }),
      setAnnotation: (annotation) => set({ annotation }),
      loadScaffoldResponses: (exchanges) =>
        set({ scaffoldResponseQueue: exchanges.map((exchange) => exchange.aiResponse) }),
      consumeScaffoldResponse: () => {
        const [first, ...rest] = get().scaffoldResponseQueue;
        if (first === undefined) return null;
        set({ scaffoldResponseQueue: rest });
        return first;
      },
      setRecording: (isRecording, recordingSession) => set({ isRecording, recordingSession }),
      setNarrationEnabled: (narrationEnabled) => set({ narrationEnabled }),
      setNarrationVoiceId: (narrationVoiceId) => set({ narrationVoiceId }),
      setMusicEnabled: (musicEnabled) => set({ musicEnabled }),
      setMusicTrackUrl: (musicTrackUrl) => set({ musicTrackUrl }),
      setTestingEnabled: (testingEnabled) => set({ testingEnabled }),
      pushStepResult: (result) => set((state) => ({ liveStepResults: [...state.liveStepResults, result] })),
      setLastReport: (lastReport) => set({ lastReport }),
      clearReport: () => set({ lastReport: null, liveStepResults: [] }),
      setSlowThreshold: (slowThresholdMs) => set({ slowThresholdMs }),
      setMarketingTempo: (change) =>
        set((state) => ({ marketingTempo: { ...state.marketingTempo, ...change } })),
      setBatch: (batchRunning, batchStatus) => set({ batchRunning, batchStatus }),
    }),
    {
      name: DEMO_STORE_KEY,
      version: DEMO_STORE_VERSION,
      partialize: persistedFields,
      migrate: migrateDemoState,
    },
  ),
);
