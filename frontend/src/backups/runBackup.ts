// SPDX-License-Identifier: MIT
// One backup of a project: the text on screen is saved first, and the backup is recorded as the project's last.

import { CommandApi } from "@/api/commandApi";
import type { BackupResult } from "@/api/records";
import { useEditorStore } from "@/stores/editorStore";

import { readBackupSettings, recordLastBackup } from "./backupSettings";

/** The project a backup is made of. */
export interface BackupProject {
  id: string;
  name: string;
  path: string;
}

/** Saves pending edits, writes the archive with the stored settings and records it; fails with the native text. */
export async function runBackup(project: BackupProject): Promise<BackupResult> {
  await useEditorStore.getState().flushPendingSave();
  const { folder, keep } = readBackupSettings();
  const result = await CommandApi.backupProject(project.path, project.name, folder || null, keep);
  recordLastBackup(project.path, new Date(), result.path);
  return result;
}
