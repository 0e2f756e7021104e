// SPDX-License-Identifier: MIT
// The backup settings and the time and archive of each project's last backup, both kept in local storage.

import { windowEvents } from "@/events/windowEvents";

export const BACKUP_SETTINGS_KEY = "vorlith:backup-settings";
export const LAST_BACKUP_KEY = "vorlith:last-backup";

/** How often to back up (0 or less: never on schedule), where to (empty: the default folder), how many to keep. */
export interface BackupSettings {
  intervalHours: number;
  folder: string;
  keep: number;
}

export const DEFAULT_BACKUP_SETTINGS: BackupSettings = { intervalHours: 24, folder: "", keep: 10 };

/** The intervals the settings offer, in hours, with their text keys. */
export const BACKUP_INTERVALS = [
  { hours: 0, key: "backupSettings.off" },
  { hours: 1, key: "backupSettings.hourly" },
  { hours: 4, key: "backupSettings.every4Hours" },
  { hours: 24, key: "backupSettings.daily" },
  { hours: 168, key: "backupSettings.weekly" },
] as const;

/** The time and archive of a project's last backup. */
export interface LastBackup {
  time: string;
  path: string;
}

function readJsonObject(key: string): Record<string, unknown> {
  try {
    const value: unknown = JSON.parse(window.localStorage.getItem(key) ?? "{}");
    return typeof value === "object" && value !== null && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : {};
  } catch {
    return {};
  }
}

function writeJson(key: string, value: unknown): void {
  try {
    window.localStorage.setItem(key, JSON.stringify(value));
  } catch (error) {
    console.error(`Failed to store ${key}:`, error);
  }
}

/** The defaults overlaid with the stored fields. */
export function readBackupSettings(): BackupSettings {
  return { ...DEFAULT_BACKUP_SETTINGS, ...readJsonObject(BACKUP_SETTINGS_KEY) };
}

/** Merges `change` into the settings, stores them and tells a running scheduler. */
export function changeBackupSettings(change: Partial<BackupSettings>): BackupSettings {
  const settings = { ...readBackupSettings(), ...change };
  writeJson(BACKUP_SETTINGS_KEY, settings);
  windowEvents.emit("vorlith:backup-settings-changed");
  return settings;
}

/** The last backup of the project folder `projectPath`, or null when none is recorded. */
export function readLastBackup(projectPath: string): LastBackup | null {
  const entry = readJsonObject(LAST_BACKUP_KEY)[projectPath];
  if (typeof entry !== "string") return null;
  const bar = entry.indexOf("|");
  return bar < 0 ? { time: entry, path: "" } : { time: entry.slice(0, bar), path: entry.slice(bar + 1) };
}

/** Records a backup of `projectPath` made at `time` into the archive `archivePath`. */
export function recordLastBackup(projectPath: string, time: Date, archivePath: string): void {
  const all = readJsonObject(LAST_BACKUP_KEY);
  all[projectPath] = `${time.toISOString()}|${archivePath}`;
  writeJson(LAST_BACKUP_KEY, all);
}
