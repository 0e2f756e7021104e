// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { useProjectStore } from "@/stores/projectStore";

import { installFakeDesktop, type FakeDesktop } from "../../tests/helpers/fakeDesktop";
import { aProject } from "../../tests/helpers/records";
import { BACKUP_SETTINGS_KEY, readBackupSettings } from "./backupSettings";
import { BackupSettingsSection } from "./BackupSettingsSection";

const project = aProject();
const REFUSAL = "The backup folder can't be inside the project folder.";

let desktop: FakeDesktop;
let picked: string | null;
let changes: number;
const countChange = () => (changes += 1);

beforeEach(() => {
  window.localStorage.clear();
  picked = null;
  changes = 0;
  window.addEventListener("vorlith:backup-settings-changed", countChange);
  useProjectStore.setState({ currentProject: project });
  desktop = installFakeDesktop((cmd, args) => {
    if (cmd === "get_default_backup_dir")
      return `/home/ann/Documents/Vorlith Backups/${String(args.projectName)}`;
    if (cmd === "plugin:dialog|open") return picked;
    if (cmd === "backup_project") {
      if (args.destDir === project.path) throw new Error(REFUSAL);
      return { path: "/home/ann/Novel 2026-06-15 12.00.00.zip", bytes: 1.5 * 1024 * 1024, removed: 0 };
    }
    return null;
  });
});

afterEach(() => {
  window.removeEventListener("vorlith:backup-settings-changed", countChange);
  desktop.uninstall();
});

async function renderSection() {
  render(<BackupSettingsSection />);
  await screen.findByText("/home/ann/Documents/Vorlith Backups/Novel");
}

describe("BackupSettingsSection", () => {
  it("shows the stored interval and keeps, and stores every change with its event", async () => {
    window.localStorage.setItem(BACKUP_SETTINGS_KEY, JSON.stringify({ intervalHours: 168, keep: 1 }));
    await renderSection();
    const interval = screen.getByRole<HTMLSelectElement>("combobox", { name: "Automatic backups" });
    expect(interval.selectedOptions[0]?.textContent).toBe("Weekly");
    expect(screen.getByText("Keeps the newest backup")).toBeTruthy();
    expect(screen.getByText("No backup yet for this project.")).toBeTruthy();
    fireEvent.change(interval, { target: { value: "0" } });
    expect(readBackupSettings()).toEqual({ intervalHours: 0, folder: "", keep: 1 });
    expect(changes).toBe(1);
  });

  it("chooses a folder, keeps it when the picker is cancelled, and goes back to the default", async () => {
    await renderSection();
    expect(screen.getByText("Keeps the newest 10 backups")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Use default" })).toBeNull();
    picked = "/mnt/safe";
    await act(async () => screen.getByRole("button", { name: "Choose…" }).click());
    picked = null;
    await act(async () => screen.getByRole("button", { name: "Choose…" }).click());
    expect(screen.getByText("/mnt/safe")).toBeTruthy();
    expect(readBackupSettings().folder).toBe("/mnt/safe");
    await act(async () => screen.getByRole("button", { name: "Use default" }).click());
    expect(readBackupSettings().folder).toBe("");
    expect(screen.getByText("/home/ann/Documents/Vorlith Backups/Novel")).toBeTruthy();
    expect(changes).toBe(2);
  });

  it("backs up at once, showing the size and archive, or the native refusal", async () => {
    await renderSection();
    await act(async () => screen.getByRole("button", { name: "Back up now" }).click());
    await screen.findByText("Saved 1.5 MB to /home/ann/Novel 2026-06-15 12.00.00.zip");
    expect(screen.getByText(/^Last backup: /)).toBeTruthy();

    window.localStorage.setItem(BACKUP_SETTINGS_KEY, JSON.stringify({ folder: project.path }));
    await act(async () => screen.getByRole("button", { name: "Back up now" }).click());
    await screen.findByText(`Backup failed: ${REFUSAL}`);
  });

  it("offers no backup without an open project", () => {
    useProjectStore.setState({ currentProject: null });
    render(<BackupSettingsSection />);
    expect(screen.getByText("Documents/Vorlith Backups")).toBeTruthy();
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Back up now" }).disabled).toBe(true);
  });
});
