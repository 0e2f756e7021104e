// SPDX-License-Identifier: MIT
// Backs up the open project when its last backup is older than the chosen interval: checked a minute after
// the project opens, every ten minutes after, and whenever the settings change.

import { windowEvents } from "@/events/windowEvents";

import { readBackupSettings, readLastBackup } from "./backupSettings";
import { runBackup, type BackupProject } from "./runBackup";

export const FIRST_BACKUP_CHECK_MS = 60_000;
export const BACKUP_CHECK_INTERVAL_MS = 600_000;
const HOUR_MS = 3_600_000;

/** True when the project has no recorded backup, or its last one is at least `intervalHours` old. */
export function backupDue(projectPath: string, intervalHours: number, now: number): boolean {
  const last = readLastBackup(projectPath);
  if (!last) return true;
  const time = Date.parse(last.time);
  return Number.isNaN(time) || now - time >= intervalHours * HOUR_MS;
}

/** Starts the checks for `project`; the returned function stops them. */
export function startBackupScheduler(project: BackupProject): () => void {
  let running = false;
  const check = async () => {
    const { intervalHours } = readBackupSettings();
    if (intervalHours <= 0 || running || !backupDue(project.path, intervalHours, Date.now())) return;
    running = true;
    try {
      await runBackup(project);
    } catch (error) {
      console.error("Scheduled backup failed:", error);
    } finally {
      running = false;
    }
  };
  const first = setTimeout(() => void check(), FIRST_BACKUP_CHECK_MS);
  const repeat = setInterval(() => void check(), BACKUP_CHECK_INTERVAL_MS);
  const unlisten = windowEvents.listen("vorlith:backup-settings-changed", () => void check());
  return () => {
    clearTimeout(first);
    clearInterval(repeat);
    unlisten();
  };
}
