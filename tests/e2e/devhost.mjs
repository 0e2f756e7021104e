// SPDX-License-Identifier: MIT
// Starts vorlith-devhost with HOME in a fresh temporary folder and a headless Debian Chromium beside it.

import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

import { chromium } from "playwright-core";

export const root = fileURLToPath(new URL("../..", import.meta.url));
export const devhostPath = process.env.VORLITH_DEVHOST ?? join(root, "build", "vorlith-devhost");
export const screenshotDir = join(root, "build", "e2e");

/** Long enough for a start-up on a machine with every core busy. */
const READY_TIMEOUT_MS = 60000;

/** Headless flags for this machine: no sandbox as root, no background connections to the closed network. */
const chromiumArgs = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/**
 * Runs the devhost until `stop`, with `env` added to its environment and `args` to its command line; resolves
 * once it printed its address and token.
 */
export async function startDevhost(env = {}, args = []) {
  const home = mkdtempSync(join(tmpdir(), "vorlith-e2e-home-"));
  const child = spawn(devhostPath, ["--port", "0", ...args], {
    env: { ...process.env, ...env, HOME: home, XDG_DATA_HOME: join(home, ".local", "share") },
    stdio: ["ignore", "pipe", "inherit"],
  });
  const lines = createInterface({ input: child.stdout });
  const ready = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("vorlith-devhost did not print its address")), READY_TIMEOUT_MS);
    child.once("exit", (code) => reject(new Error(`vorlith-devhost exited with ${code} before it was ready`)));
    lines.on("line", (line) => {
      const match = /^VORLITH_DEVHOST (http:\/\/127\.0\.0\.1:\d+) (\S+)$/.exec(line.trim());
      if (match) {
        clearTimeout(timer);
        resolve({ origin: match[1], token: match[2] });
      }
    });
  });
  return {
    ...ready,
    home,
    pageUrl: `${ready.origin}/#token=${ready.token}`,
    /** Broadcasts a native event to the page, as the desktop window would. */
    emit: async (name, payload = null) => {
      const answer = await fetch(`${ready.origin}/emit/${encodeURIComponent(name)}`, {
        method: "POST",
        headers: { Authorization: `Bearer ${ready.token}`, "Content-Type": "application/json" },
        body: JSON.stringify(payload),
      });
      if (!answer.ok) throw new Error(`emit ${name} answered ${answer.status}`);
    },
    /** Queues the answer of the next dialog: a path, a list of paths or null for a picker, true or false for a box. */
    queueDialogAnswer: async (answer) => {
      const reply = await fetch(`${ready.origin}/dialog-answers`, {
        method: "POST",
        headers: { Authorization: `Bearer ${ready.token}`, "Content-Type": "application/json" },
        body: JSON.stringify(answer),
      });
      if (!reply.ok) throw new Error(`queueing a dialog answer answered ${reply.status}`);
    },
    /** The URLs the interface asked the opener to open, in order (recorded, never opened). */
    openedUrls: async () => {
      const reply = await fetch(`${ready.origin}/opened`, { headers: { Authorization: `Bearer ${ready.token}` } });
      if (!reply.ok) throw new Error(`/opened answered ${reply.status}`);
      return reply.json();
    },
    stop: async () => {
      child.kill("SIGTERM");
      await new Promise((resolve) => (child.exitCode !== null ? resolve() : child.once("exit", resolve)));
      rmSync(home, { recursive: true, force: true });
    },
  };
}

/** Starts Chromium with this machine's flags and `extraArgs` after them. */
export function launchChromium(extraArgs = []) {
  return chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: [...chromiumArgs, ...extraArgs] });
}
