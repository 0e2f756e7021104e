// SPDX-License-Identifier: MIT
// The saved narrations of the open project, kept in its preferences so both audio tools see them:
// "audio_progress" lists the narrated ids in saving order, `audio_meta_<id>` holds each narration's facts
// (an empty text once removed).

import { create, type StoreApi, type UseBoundStore } from "zustand";

import { CommandApi } from "@/api/commandApi";
import type { PreferenceAccess } from "@/records/preferences";

/** One saved narration of a chapter or scene; the audio itself stays on the service. */
export interface AudioMeta {
  chapterId: string;
  voiceId: string;
  voiceName: string;
  audioUrl: string;
  generatedAt: string;
  cost?: number;
  duration?: number;
  charCount: number;
}

export const PROGRESS_KEY = "audio_progress";
export const metaKey = (id: string) => `audio_meta_${id}`;

export interface AudioProgressState {
  audioCache: Record<string, AudioMeta>;
  audioProgress: string[];
  isLoading: boolean;
  loadAudioProgress: (projectId: string, projectPath: string) => Promise<void>;
  getAudio: (projectId: string, projectPath: string, id: string) => Promise<AudioMeta | null>;
  saveAudio: (projectId: string, projectPath: string, id: string, meta: AudioMeta) => Promise<void>;
  removeAudio: (projectId: string, projectPath: string, id: string) => Promise<void>;
  hasAudio: (id: string) => boolean;
  getCompletedChapterIds: () => string[];
  clearCache: () => void;
}

function parseMeta(text: string | null): AudioMeta | null {
  if (!text) return null;
  const value = JSON.parse(text) as unknown;
  return typeof value === "object" && value !== null && typeof (value as AudioMeta).audioUrl === "string"
    ? (value as AudioMeta)
    : null;
}

function parseIds(text: string): string[] {
  const value = JSON.parse(text) as unknown;
  return Array.isArray(value) ? value.filter((id): id is string => typeof id === "string") : [];
}

export function createAudioProgressStore(
  preferences: PreferenceAccess,
): UseBoundStore<StoreApi<AudioProgressState>> {
  return create<AudioProgressState>((set, get) => ({
    audioCache: {},
    audioProgress: [],
    isLoading: false,

    loadAudioProgress: async (projectId, projectPath) => {
      set({ isLoading: true });
      try {
        const stored = await preferences.get(projectId, projectPath, PROGRESS_KEY);
        if (stored) {
          const ids = parseIds(stored);
          const audioCache: Record<string, AudioMeta> = {};
          for (const id of ids) {
            try {
              const meta = parseMeta(await preferences.get(projectId, projectPath, metaKey(id)));
              if (meta) audioCache[id] = meta;
            } catch {
              // An unreadable narration is left out; the others still load.
            }
          }
          set({ audioProgress: ids, audioCache });
        }
      } catch (failure) {
        console.error("Failed to load audio progress:", failure);
      } finally {
        set({ isLoading: false });
      }
    },

    getAudio: async (projectId, projectPath, id) => {
      const cached = get().audioCache[id];
      if (cached) return cached;
      try {
        const meta = parseMeta(await preferences.get(projectId, projectPath, metaKey(id)));
        if (meta) set((state) => ({ audioCache: { ...state.audioCache, [id]: meta } }));
        return meta;
      } catch (failure) {
        console.error("Failed to load audio:", failure);
        return null;
      }
    },

    saveAudio: async (projectId, projectPath, id, meta) => {
      try {
        await preferences.set(projectId, projectPath, metaKey(id), JSON.stringify(meta));
        set((state) => ({ audioCache: { ...state.audioCache, [id]: meta } }));
        if (!get().audioProgress.includes(id)) {
          const audioProgress = [...get().audioProgress, id];
          set({ audioProgress });
          await preferences.set(projectId, projectPath, PROGRESS_KEY, JSON.stringify(audioProgress));
        }
      } catch (failure) {
        console.error("Failed to save audio:", failure);
        throw failure;
      }
    },

    removeAudio: async (projectId, projectPath, id) => {
      try {
        await preferences.set(projectId, projectPath, metaKey(id), "");
        const audioCache = Object.fromEntries(Object.entries(get().audioCache).filter(([key]) => key !== id));
        const audioProgress = get().audioProgress.filter((entry) => entry !== id);
        set({ audioCache, audioProgress });
        await preferences.set(projectId, projectPath, PROGRESS_KEY, JSON.stringify(audioProgress));
      } catch (failure) {
        console.error("Failed to remove audio:", failure);
        throw failure;
      }
    },

    hasAudio: (id) => id in get().audioCache,
    getCompletedChapterIds: () => [...get().audioProgress],
    clearCache: () => set({ audioCache: {}, audioProgress: [] }),
  }));
}

export const useAudioProgressStore = createAudioProgressStore({
  get: (projectId, projectPath, key) => CommandApi.getPreference(projectId, projectPath, key),
  set: (projectId, projectPath, key, value) => CommandApi.setPreference(projectId, projectPath, key, value),
});
