// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { FIRST_BACKUP_CHECK_MS, startBackupScheduler } from "./backupScheduler";
import {
  BACKUP_SETTINGS_KEY,
  changeBackupSettings,
  LAST_BACKUP_KEY,
  readLastBackup,
  recordLastBackup,
} from "./backupSettings";
import { runBackup } from "./runBackup";

const START = new Date("2026-06-15T12:00:00Z");
const DAY_MS = 24 * 3_600_000;
const novel = aProject();
const other = aProject({ id: "p2", name: "Other", path: "/books/other" });

let bridge: FakeBridge;
let release: (() => void)[];
let slow: boolean;
let stops: (() => void)[];

const backups = () => bridge.calls.filter((call) => call.cmd === "backup_project");
const archive = (args: Record<string, unknown>) => `/backups/${String(args.projectName)}|1.zip`;

function start(project = novel): () => void {
  const stop = startBackupScheduler(project);
  stops.push(stop);
  return stop;
}

/** Moves the clock on and lets the backups it started finish. */
async function advance(ms: number) {
  await vi.advanceTimersByTimeAsync(ms);
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(START);
  window.localStorage.clear();
  release = [];
  slow = false;
  stops = [];
  bridge = installFakeBridge((cmd, args) => {
    if (cmd !== "backup_project") return null;
    const result = { path: archive(args), bytes: 2048, removed: 0 };
    return slow ? new Promise((resolve) => release.push(() => resolve(result))) : result;
  });
});

afterEach(() => {
  stops.forEach((stop) => stop());
  bridge.uninstall();
  vi.useRealTimers();
});

describe("BackupScheduler", () => {
  it("makes the first backup 60 s after the project opens, then only when the interval has passed", async () => {
    start();
    await advance(FIRST_BACKUP_CHECK_MS - 1);
    expect(backups()).toHaveLength(0);
    await advance(1);
    expect(backups().map((call) => call.args)).toEqual([
      { projectPath: novel.path, projectName: novel.name, destDir: null, keep: 10 },
    ]);
    expect(readLastBackup(novel.path)).toEqual({
      time: new Date(START.getTime() + FIRST_BACKUP_CHECK_MS).toISOString(),
      path: "/backups/Novel|1.zip",
    });
    await advance(DAY_MS - FIRST_BACKUP_CHECK_MS);
    expect(backups()).toHaveLength(1);
  });

  it("counts a last backup exactly one interval old as due, a millisecond younger as not", async () => {
    recordLastBackup(novel.path, new Date(START.getTime() + FIRST_BACKUP_CHECK_MS - DAY_MS), "/old.zip");
    recordLastBackup(other.path, new Date(START.getTime() + FIRST_BACKUP_CHECK_MS - DAY_MS + 1), "/old.zip");
    start(novel);
    start(other);
    await advance(FIRST_BACKUP_CHECK_MS);
    expect(backups().map((call) => call.args.projectName)).toEqual([novel.name]);
  });

  it("backs up at once when the interval is switched from off to daily, and not while off", async () => {
    changeBackupSettings({ intervalHours: 0 });
    start();
    await advance(FIRST_BACKUP_CHECK_MS * 20);
    expect(backups()).toHaveLength(0);
    changeBackupSettings({ intervalHours: 24 });
    await advance(0);
    expect(backups()).toHaveLength(1);
  });

  it("stops scheduled backups when switched off, while a backup on demand still runs", async () => {
    start();
    await advance(FIRST_BACKUP_CHECK_MS);
    changeBackupSettings({ intervalHours: 1, folder: "/elsewhere" });
    await advance(3_600_000 + 600_000);
    expect(backups()).toHaveLength(2);
    changeBackupSettings({ intervalHours: 0 });
    await advance(DAY_MS);
    expect(backups()).toHaveLength(2);
    await runBackup(novel);
    expect(backups().at(-1)?.args.destDir).toBe("/elsewhere");
  });

  it("restarts the first delay for a project opened meanwhile", async () => {
    const stopFirst = start(novel);
    await advance(FIRST_BACKUP_CHECK_MS / 2);
    stopFirst();
    start(other);
    await advance(FIRST_BACKUP_CHECK_MS / 2);
    expect(backups()).toHaveLength(0);
    await advance(FIRST_BACKUP_CHECK_MS / 2);
    expect(backups().map((call) => call.args.projectName)).toEqual([other.name]);
  });

  it("starts no second backup while one is running, and records none that failed", async () => {
    slow = true;
    start();
    await advance(FIRST_BACKUP_CHECK_MS);
    changeBackupSettings({ intervalHours: 4 });
    changeBackupSettings({ intervalHours: 24 });
    await advance(0);
    expect(backups()).toHaveLength(1);
    release.forEach((finish) => finish());
    await advance(0);
    expect(readLastBackup(novel.path)?.path).toBe("/backups/Novel|1.zip");

    bridge.uninstall();
    bridge = installFakeBridge((cmd) => {
      if (cmd === "backup_project") throw new Error("disk full");
      return null;
    });
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    window.localStorage.removeItem(LAST_BACKUP_KEY);
    changeBackupSettings({});
    await advance(0);
    expect(error).toHaveBeenCalledWith("Scheduled backup failed:", expect.any(Error));
    expect(readLastBackup(novel.path)).toBeNull();
  });
});

describe("backup settings", () => {
  it("overlays the stored fields on the defaults; unreadable JSON gives the defaults", async () => {
    window.localStorage.setItem(BACKUP_SETTINGS_KEY, JSON.stringify({ keep: 3 }));
    await runBackup(novel);
    expect(backups().at(-1)?.args).toMatchObject({ destDir: null, keep: 3 });
    window.localStorage.setItem(BACKUP_SETTINGS_KEY, "{not json");
    await runBackup(novel);
    expect(backups().at(-1)?.args).toMatchObject({ keep: 10 });
  });

  it("splits a last backup at its first bar, so the archive path may hold bars", () => {
    window.localStorage.setItem(
      LAST_BACKUP_KEY,
      JSON.stringify({ "/a": "2026-01-01T00:00:00.000Z|/x|y.zip" }),
    );
    expect(readLastBackup("/a")).toEqual({ time: "2026-01-01T00:00:00.000Z", path: "/x|y.zip" });
    window.localStorage.setItem(LAST_BACKUP_KEY, "[broken");
    expect(readLastBackup("/a")).toBeNull();
  });
});
