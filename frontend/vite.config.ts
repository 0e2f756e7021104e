// SPDX-License-Identifier: MIT
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

/** UTC build time to the minute, "+", and the short revision id; VORLITH_BUILD_STAMP overrides it. */
function buildStamp(): string {
  const fixed = process.env.VORLITH_BUILD_STAMP;
  if (fixed) {
    return fixed;
  }
  const minute = new Date().toISOString().slice(0, 16) + "Z";
  let revision = "0000000";
  try {
    revision = execFileSync("git", ["rev-parse", "--short=7", "HEAD"], { encoding: "utf8" }).trim();
  } catch {
    // Outside a git checkout the stamp keeps a neutral revision.
  }
  return `${minute}+${revision}`;
}

/** The application's version, defined once by the native build: `project(vorlith VERSION …)` in CMakeLists.txt. */
function appVersion(): string {
  const cmake = readFileSync(fileURLToPath(new URL("../CMakeLists.txt", import.meta.url)), "utf8");
  const version = /^project\(vorlith VERSION ([0-9]+\.[0-9]+\.[0-9]+)/m.exec(cmake)?.[1];
  if (!version) {
    throw new Error("CMakeLists.txt names no version of the vorlith project");
  }
  return version;
}

process.env.VITE_BUILD_STAMP = buildStamp();
process.env.VITE_APP_VERSION = appVersion();

export default defineConfig({
  plugins: [react(), tailwindcss()],
  base: "/",
  resolve: { alias: { "@": fileURLToPath(new URL("./src", import.meta.url)) } },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
  },
  server: { port: 1420, strictPort: true },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["tests/helpers/setup.ts"],
    restoreMocks: true,
  },
});
