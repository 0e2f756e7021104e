// SPDX-License-Identifier: MIT
// The cloud projects list, the running sync operation's progress, its failure and the conflicts it left,
// and which local project folders are paired with cloud projects.

import { create } from "zustand";

import type { Chapter, Project } from "@/api/records";
import { serviceFailureText } from "@/api/serviceClient";
import i18n from "@/i18n";

import { CloudSyncClient, type CloudProject, type SyncConflict, type SyncResult } from "./cloudSyncClient";
import { syncedProjectMap } from "./syncPairs";

export const NOT_SYNCED = "Project is not synced to cloud";

export interface CloudSyncState {
  cloudProjects: CloudProject[];
  isLoading: boolean;
  isSyncing: boolean;
  syncProgress: { progress: number; message: string } | null;
  error: string | null;
  conflicts: SyncConflict[];
  /** Local project folder → cloud project id. */
  syncedProjects: Record<string, string>;

  loadCloudProjects: () => Promise<void>;
  uploadProject: (project: Project, chapters: Chapter[]) => Promise<CloudProject>;
  downloadProject: (cloudProject: CloudProject, localPath: string) => Promise<Project>;
  pushChanges: (project: Project, chapters: Chapter[]) => Promise<SyncResult>;
  pullChanges: (project: Project) => Promise<SyncResult>;
  deleteCloudProject: (id: string) => Promise<void>;
  isProjectSynced: (path: string) => boolean;
  getCloudIdForLocal: (path: string) => string | null;
  loadSyncMappings: () => void;
  clearError: () => void;
  clearSyncProgress: () => void;
  clearConflicts: () => void;
  removeConflict: (localChapterId: string) => void;
}

/** The message naming the chapters left untouched by conflicts. */
export function conflictMessage(conflicts: readonly SyncConflict[]): string {
  return i18n.t("cloudSync.conflicts", {
    count: conflicts.length,
    titles: conflicts.map((conflict) => conflict.title).join(", "),
  });
}

const failureOf = (failure: unknown, fallback: string) => serviceFailureText(failure) || fallback;

export const useCloudSyncStore = create<CloudSyncState>((set, get) => {
  /** Runs one sync operation with its progress; a failure sets `error` and fails the caller. */
  async function syncing<T>(
    starting: string,
    fallback: string,
    operation: (onProgress: (progress: number, message: string) => void) => Promise<T>,
    clearsConflicts = false,
  ): Promise<T> {
    set({
      isSyncing: true,
      syncProgress: { progress: 0, message: starting },
      error: null,
      ...(clearsConflicts ? { conflicts: [] } : {}),
    });
    try {
      return await operation((progress, message) => set({ syncProgress: { progress, message } }));
    } catch (failure) {
      set({ error: failureOf(failure, fallback) });
      throw failure;
    } finally {
      set({ isSyncing: false, syncProgress: null });
    }
  }

  function cloudIdOf(project: Project): string {
    const cloudId = get().syncedProjects[project.path];
    if (!cloudId) throw new Error(NOT_SYNCED);
    return cloudId;
  }

  function reportConflicts(result: SyncResult): SyncResult {
    set({
      conflicts: result.conflicts,
      error: result.conflicts.length > 0 ? conflictMessage(result.conflicts) : null,
    });
    return result;
  }

  return {
    cloudProjects: [],
    isLoading: false,
    isSyncing: false,
    syncProgress: null,
    error: null,
    conflicts: [],
    syncedProjects: {},

    loadCloudProjects: async () => {
      set({ isLoading: true });
      try {
        set({ cloudProjects: await CloudSyncClient.getCloudProjects() });
      } catch (failure) {
        set({ error: failureOf(failure, "Failed to load cloud projects") });
      } finally {
        set({ isLoading: false });
      }
    },

    uploadProject: async (project, chapters) => {
      try {
        const cloud = await syncing("Starting upload...", "Failed to upload project", (onProgress) =>
          CloudSyncClient.uploadProject(project, chapters, onProgress),
        );
        set((state) => ({ syncedProjects: { ...state.syncedProjects, [project.path]: cloud.id } }));
        await get().loadCloudProjects();
        return cloud;
      } catch (failure) {
        // A cloud project made before the failure is paired already: a push completes it.
        get().loadSyncMappings();
        throw failure;
      }
    },

    downloadProject: async (cloudProject, localPath) => {
      try {
        const project = await syncing("Starting download...", "Failed to download project", (onProgress) =>
          CloudSyncClient.downloadProject(cloudProject, localPath, onProgress),
        );
        set((state) => ({ syncedProjects: { ...state.syncedProjects, [project.path]: cloudProject.id } }));
        return project;
      } catch (failure) {
        get().loadSyncMappings();
        throw failure;
      }
    },

    pushChanges: async (project, chapters) => {
      const result = await syncing(
        "Pushing changes...",
        "Failed to push changes",
        (onProgress) => CloudSyncClient.pushChanges(project, chapters, cloudIdOf(project), onProgress),
        true,
      );
      reportConflicts(result);
      await get().loadCloudProjects();
      return result;
    },

    pullChanges: async (project) => {
      const result = await syncing(
        "Pulling changes...",
        "Failed to pull changes",
        (onProgress) => CloudSyncClient.pullChanges(project, cloudIdOf(project), onProgress),
        true,
      );
      return reportConflicts(result);
    },

    deleteCloudProject: async (id) => {
      try {
        await CloudSyncClient.deleteCloudProject(id);
      } catch (failure) {
        set({ error: failureOf(failure, "Failed to delete cloud project") });
        throw failure;
      }
      set((state) => {
        const path = Object.keys(state.syncedProjects).find((key) => state.syncedProjects[key] === id);
        const syncedProjects = Object.fromEntries(
          Object.entries(state.syncedProjects).filter(([key]) => key !== path),
        );
        return { cloudProjects: state.cloudProjects.filter((project) => project.id !== id), syncedProjects };
      });
    },

    isProjectSynced: (path) => path in get().syncedProjects,
    getCloudIdForLocal: (path) => get().syncedProjects[path] ?? null,

    loadSyncMappings: () => {
      try {
        set({ syncedProjects: syncedProjectMap() });
      } catch (error) {
        console.error("Failed to load sync mappings:", error);
      }
    },

    clearError: () => set({ error: null }),
    clearSyncProgress: () => set({ syncProgress: null }),
    clearConflicts: () => set({ conflicts: [] }),
    removeConflict: (localChapterId) =>
      set((state) => {
        const conflicts = state.conflicts.filter((conflict) => conflict.localChapterId !== localChapterId);
        return { conflicts, error: conflicts.length > 0 ? conflictMessage(conflicts) : null };
      }),
  };
});
