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

/** The package folder of a dependency, so that its files can be imported past the package's exports. */
function packageFolder(name: string): string {
  return fileURLToPath(new URL(`./node_modules/${name}`, import.meta.url));
}

const dictionaries = ["dictionary-en", "dictionary-en-gb", "dictionary-en-ca", "dictionary-en-au"];

export default defineConfig({
  plugins: [react(), tailwindcss()],
  base: "/",
  resolve: {
    alias: {
      "@": fileURLToPath(new URL("./src", import.meta.url)),
      ...Object.fromEntries(dictionaries.map((name) => [name, packageFolder(name)])),
    },
  },
  // Module workers keep their dynamic imports as chunks: each dictionary loads on first use of its locale.
  worker: { format: "es" },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 4096,
    // The spelling worker's starter, the local lints, the planning store, the personal dictionary, the demo
    // runner, the demo scripts and the demo novel are entries of their own at fixed names, so they are built,
    // and reachable from the browser tests, even before a screen uses them; an entry that the page imports too
    // shares its one module with the page.
    rolldownOptions: {
      input: {
        index: "index.html",
        spellcheck: "src/checking/startWorker.ts",
        "local-lints": "src/checking/localLints.ts",
        "planning-store": "src/stores/planningStore.ts",
        "personal-dictionary": "src/checking/personalDictionary.ts",
        "demo-runner": "src/demo/runner.ts",
        "demo-scripts": "src/demo/scripts/index.ts",
        "demo-story": "src/demo/story.ts",
      },
      preserveEntrySignatures: "exports-only",
      output: {
        entryFileNames: (chunk) =>
          chunk.name === "index" ? "assets/[name]-[hash].js" : `assets/${chunk.name}.js`,
      },
    },
  },
  server: { port: 1420, strictPort: true },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}"],
    setupFiles: ["tests/helpers/setup.ts"],
    restoreMocks: true,
    // Screen tests render the whole app; a loaded two-core machine needs more than the 5 s default.
    testTimeout: 20_000,
    // Hooks that import a lazy screen's chunk transform most of the interface the first time.
    hookTimeout: 60_000,
  },
});
