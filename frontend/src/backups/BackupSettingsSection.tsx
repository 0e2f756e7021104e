// SPDX-License-Identifier: MIT
// The settings window's backup rows: how often, where to, how many are kept, the last backup and a
// button that backs up at once.

import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import { dialog } from "@/bridge";
import { useProjectStore } from "@/stores/projectStore";

import {
  BACKUP_INTERVALS,
  changeBackupSettings,
  readBackupSettings,
  readLastBackup,
  type BackupSettings,
} from "./backupSettings";
import { runBackup } from "./runBackup";

const BYTES_PER_MB = 1024 * 1024;

/** The default folder the native side gives for the project's name, asked once per project. */
function useDefaultFolder(projectName: string | undefined): string | null {
  const [answer, setAnswer] = useState<{ name: string; folder: string } | null>(null);
  useEffect(() => {
    if (projectName === undefined) return;
    let current = true;
    CommandApi.getDefaultBackupDir(projectName)
      .then((folder) => {
        if (current) setAnswer({ name: projectName, folder });
      })
      .catch(() => undefined);
    return () => {
      current = false;
    };
  }, [projectName]);
  return answer && answer.name === projectName ? answer.folder : null;
}

export function BackupSettingsSection() {
  const { t } = useTranslation();
  const project = useProjectStore((state) => state.currentProject);
  const [settings, setSettings] = useState<BackupSettings>(readBackupSettings);
  const [running, setRunning] = useState(false);
  const [outcome, setOutcome] = useState<string | null>(null);
  const defaultFolder = useDefaultFolder(project?.name);
  const last = project ? readLastBackup(project.path) : null;

  const change = (field: Partial<BackupSettings>) => setSettings(changeBackupSettings(field));

  const chooseFolder = async () => {
    try {
      const folder = await dialog.open({ directory: true, multiple: false });
      if (typeof folder === "string") change({ folder });
    } catch (error) {
      console.error("Failed to choose a backup folder:", error);
    }
  };

  const backUpNow = async () => {
    if (!project) return;
    setRunning(true);
    try {
      const result = await runBackup(project);
      const size = (result.bytes / BYTES_PER_MB).toFixed(1);
      setOutcome(t("backupSettings.saved", { size, path: result.path }));
    } catch (error) {
      setOutcome(t("backupSettings.failed", { error: errorText(error) }));
    } finally {
      setRunning(false);
    }
  };

  return (
    <section className="space-y-4" data-testid="backup-settings">
      <h3 className="text-lg font-semibold">{t("backupSettings.heading")}</h3>
      <div className="flex items-center justify-between gap-4">
        <div>
          <div className="font-medium">{t("backupSettings.automatic")}</div>
          <div className="text-sm text-muted-foreground">{t("backupSettings.automaticHint")}</div>
        </div>
        <select
          aria-label={t("backupSettings.automatic")}
          className="rounded-md border bg-background px-2 py-1 text-sm"
          value={settings.intervalHours}
          onChange={(event) => change({ intervalHours: Number(event.target.value) })}
        >
          {BACKUP_INTERVALS.map((interval) => (
            <option key={interval.hours} value={interval.hours}>
              {t(interval.key)}
            </option>
          ))}
        </select>
      </div>
      <div className="flex items-center justify-between gap-4">
        <div className="min-w-0">
          <div className="font-medium">{t("backupSettings.folder")}</div>
          <div className="truncate text-sm text-muted-foreground" data-backup-folder>
            {settings.folder || defaultFolder || t("backupSettings.defaultFolder")}
          </div>
        </div>
        <div className="flex shrink-0 gap-2">
          {settings.folder !== "" && (
            <button
              type="button"
              className="rounded-md border px-2 py-1 text-sm hover:bg-accent"
              onClick={() => change({ folder: "" })}
            >
              {t("backupSettings.useDefault")}
            </button>
          )}
          <button
            type="button"
            className="rounded-md border px-2 py-1 text-sm hover:bg-accent"
            onClick={() => void chooseFolder()}
          >
            {t("backupSettings.choose")}
          </button>
        </div>
      </div>
      <div className="flex items-center justify-between gap-4">
        <div className="min-w-0 text-sm">
          <div>{t("backupSettings.keep", { count: settings.keep })}</div>
          <div className="text-muted-foreground" data-last-backup>
            {last
              ? t("backupSettings.lastBackup", { date: new Date(last.time).toLocaleString() })
              : t("backupSettings.noBackup")}
          </div>
          {outcome && (
            <div className="break-all" data-backup-outcome>
              {outcome}
            </div>
          )}
        </div>
        <button
          type="button"
          className="shrink-0 rounded-md bg-primary px-3 py-1.5 text-sm text-primary-foreground disabled:opacity-50"
          disabled={!project || running}
          onClick={() => void backUpNow()}
        >
          {t(running ? "backupSettings.backingUp" : "backupSettings.backUpNow")}
        </button>
      </div>
    </section>
  );
}
