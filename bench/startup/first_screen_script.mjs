// SPDX-License-Identifier: MIT
// The script the first screen loads before it shows: the entry chunk of the built interface and every chunk
// that index.html preloads beside it (Vite lists each chunk the entry imports statically, at any depth), as
// uncompressed bytes beside the 600 KB target. Figures are printed, never asserted.
//
//   node bench/startup/first_screen_script.mjs [DIST]     DIST: the built interface, else frontend/dist

import { readFileSync, readdirSync, statSync } from "node:fs";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const TARGET_BYTES = 600 * 1024;

const dist = resolve(process.argv[2] ?? fileURLToPath(new URL("../../frontend/dist", import.meta.url)));
const html = readFileSync(join(dist, "index.html"), "utf8");

/** The address of each tag of `html` matching `tag` in its attribute `attribute`, in order. */
function addresses(tag, attribute) {
  return [...html.matchAll(tag)].map((match) => new RegExp(`${attribute}="([^"]+)"`).exec(match[0])?.[1]);
}

const entry = addresses(/<script\b[^>]*type="module"[^>]*>/g, "src");
const preloaded = addresses(/<link\b[^>]*rel="modulepreload"[^>]*>/g, "href");
const firstScreen = [...entry, ...preloaded].filter(Boolean).map((address) => ({
  address,
  bytes: statSync(join(dist, address)).size,
}));
const firstBytes = firstScreen.reduce((sum, chunk) => sum + chunk.bytes, 0);

const assets = readdirSync(join(dist, "assets")).filter((name) => name.endsWith(".js"));
const allBytes = assets.reduce((sum, name) => sum + statSync(join(dist, "assets", name)).size, 0);

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
console.log(`first screen script of ${dist}:`);
for (const { address, bytes } of firstScreen) console.log(`  ${kb(bytes).padStart(10)}  ${address}`);
console.log(
  `first screen script: ${kb(firstBytes)} in ${firstScreen.length} chunks; target ≤ ${kb(TARGET_BYTES)} ` +
    `(${(firstBytes / TARGET_BYTES).toFixed(2)}× the target)`,
);
console.log(`every script chunk: ${kb(allBytes)} in ${assets.length} chunks, the rest loaded on demand`);
