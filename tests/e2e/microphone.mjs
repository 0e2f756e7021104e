// SPDX-License-Identifier: MIT
// A microphone for browser tests: a private PulseAudio daemon whose null sink's monitor is the default
// source, reached by the devhost's ALSA default through the pulse plugin. `playTone` plays into the sink.

import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { waitUntil } from "./workspace.mjs";

const SINK = "room";

export async function startMicrophone() {
  const home = mkdtempSync(join(tmpdir(), "vorlith-e2e-pulse-"));
  const socket = join(home, "native");
  const server = `unix:${socket}`;
  const env = {
    ...process.env,
    HOME: home,
    XDG_RUNTIME_DIR: home,
    PULSE_RUNTIME_PATH: join(home, "run"),
  };
  const daemon = spawn(
    "pulseaudio",
    [
      "-n",
      "--daemonize=no",
      "--exit-idle-time=-1",
      "--use-pid-file=no",
      `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`,
      `--load=module-null-sink sink_name=${SINK} rate=48000`,
    ],
    { env, stdio: "ignore" },
  );
  const pactl = (...args) =>
    execFileSync("pactl", ["-s", server, ...args], {
      env,
      stdio: "pipe",
    }).toString();
  await waitUntil(() => {
    try {
      pactl("info");
      return true;
    } catch {
      return false;
    }
  }, 10000);
  pactl("set-default-sink", SINK);
  pactl("set-default-source", `${SINK}.monitor`);
  const tone = join(home, "tone.wav");
  return {
    /** What the devhost needs in its environment to record from the sink's monitor. */
    env: { PULSE_SERVER: server },
    /** Plays a 440 Hz tone of `seconds` into the sink; resolves when it has played. */
    playTone: (seconds) => {
      execFileSync("sox", [
        "-n",
        "-r",
        "48000",
        "-c",
        "1",
        tone,
        "synth",
        String(seconds),
        "sine",
        "440",
      ]);
      return new Promise((resolve, reject) => {
        const player = spawn(
          "paplay",
          ["-s", server, `--device=${SINK}`, tone],
          { env, stdio: "ignore" },
        );
        player.once("exit", (code) =>
          code === 0
            ? resolve()
            : reject(new Error(`paplay exited with ${code}`)),
        );
      });
    },
    stop: () => {
      process.kill(daemon.pid);
      rmSync(home, { recursive: true, force: true });
    },
  };
}
