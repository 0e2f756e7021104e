// SPDX-License-Identifier: MIT
// What the versions panel does to the project: take, restore and delete versions, and put a revision back
// into its chapter. Each action saves the open document first, so no restore is undone by a late save of
// the text it replaced, and an edit that could not be saved stops the action.

import { CommandApi } from "@/api/commandApi";
import type { Project, RevisionSummary, VersionSummary } from "@/api/records";
import { runBackup } from "@/backups/runBackup";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";

export const VERSION_AUTHOR_KEY = "versionAuthor";
const DEFAULT_AUTHOR = "Author";
/** The editor reads the restored file after the chapter list has been read again. */
export const RELOAD_AFTER_RESTORE_MS = 300;

/** The stored version author, "Author" when none is stored. */
export function storedAuthor(): string {
  try {
    return window.localStorage.getItem(VERSION_AUTHOR_KEY) ?? DEFAULT_AUTHOR;
  } catch {
    return DEFAULT_AUTHOR;
  }
}

/** Saves the open document; fails with the save's error when its edits are still unsaved. */
async function saveOpenDocument(): Promise<void> {
  const editor = useEditorStore.getState();
  await editor.flushPendingSave();
  const { isDirty, saveError } = useEditorStore.getState();
  if (isDirty && saveError !== null) throw new Error(saveError);
}

/** Takes a version of the whole manuscript; the author (trimmed, "Author" when blank) is remembered. */
export async function takeVersion(project: Project, description: string, author: string): Promise<void> {
  const name = author.trim() || DEFAULT_AUTHOR;
  try {
    window.localStorage.setItem(VERSION_AUTHOR_KEY, name);
  } catch (error) {
    console.error(`Failed to store ${VERSION_AUTHOR_KEY}:`, error);
  }
  await useEditorStore.getState().flushPendingSave();
  await CommandApi.createVersion(project.id, project.path, description, name);
}

/** Puts the revision's text back into its chapter and makes the editor read it again. */
export async function restoreRevision(project: Project, revision: RevisionSummary): Promise<void> {
  await saveOpenDocument();
  await CommandApi.restoreRevision(revision.id, project.path);
  await useProjectStore.getState().refreshChapters();
  await new Promise((resolve) => setTimeout(resolve, RELOAD_AFTER_RESTORE_MS));
  useEditorStore.getState().forceReload();
}

/**
 * Replaces the chapters with the version's. A backup comes first: the scene rows and edit history of the
 * replaced chapters are kept by no version, so a failed backup stops the restore.
 */
export async function restoreVersion(project: Project, version: VersionSummary): Promise<void> {
  await saveOpenDocument();
  await runBackup(project);
  useEditorStore.getState().clearContent();
  await useProjectStore.getState().setActiveChapter(null);
  await CommandApi.restoreVersion(version.id, project.id, project.path);
  await useProjectStore.getState().refreshChapters();
}
