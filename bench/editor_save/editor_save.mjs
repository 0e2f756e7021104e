// SPDX-License-Identifier: MIT
// The whole editor save of a changed 10,000-word chapter: the interface's save_chapter_content call as the
// bridge sends it, over the devhost's HTTP interface to the native command and the file, beside an atomic
// write of the same bytes from this process (temporary file, fsync, rename) measured in the same run. It
// runs after bench_save_chapter, whose native figure it adds the bridge to. Figures are printed, never
// asserted.
//
// Runs against vorlith-devhost (VORLITH_DEVHOST, else build/vorlith-devhost).

import { mkdtempSync, openSync, writeSync, fsyncSync, closeSync, renameSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { startDevhost } from "../../tests/e2e/devhost.mjs";
import { native } from "../../tests/e2e/workspace.mjs";

const ROUNDS = 9;
const SAVES_PER_ROUND = 30;
const REVISIONS_KEPT = 100;
const WORDS = 10000;
const WORDS_PER_PARAGRAPH = 120;
const WORDS_CYCLE = ["the", "snow", "had", "*not*", "stopped", "for", "three", "days,", "and", "**the**"];

/** A chapter of 10,000 words with some emphasis; `variant` changes its last line. */
function chapterText(variant) {
  let text = "# Chapter One\n\n";
  for (let index = 0; index < WORDS - 3; index += 1) {
    text += WORDS_CYCLE[index % WORDS_CYCLE.length];
    text += (index + 1) % WORDS_PER_PARAGRAPH === 0 ? "\n\n" : " ";
  }
  return `${text}version ${variant}\n`;
}

function atomicWrite(target, text) {
  const temporary = `${target}.tmp`;
  const descriptor = openSync(temporary, "w");
  writeSync(descriptor, text);
  fsyncSync(descriptor);
  closeSync(descriptor);
  renameSync(temporary, target);
}

/** Mean milliseconds per call of `work(i)` over `count` calls. */
async function msPerCall(count, work) {
  const start = performance.now();
  for (let index = 0; index < count; index += 1) await work(index);
  return (performance.now() - start) / count;
}

function median(figures) {
  return [...figures].sort((a, b) => a - b)[Math.floor(figures.length / 2)];
}

const folder = mkdtempSync(join(tmpdir(), "vorlith-bench-"));
const devhost = await startDevhost();
try {
  const projectPath = join(folder, "book");
  const project = await native(devhost, "create_project", { name: "Book", path: projectPath });
  const chapter = await native(devhost, "create_chapter_with_content", {
    projectId: project.id,
    projectPath,
    title: "Chapter One",
    content: chapterText(0),
    parentId: null,
  });
  const texts = [chapterText(0), chapterText(1)];
  const save = (index) =>
    native(devhost, "save_chapter_content", {
      chapterId: chapter.id,
      projectPath,
      content: texts[index % 2],
    });
  // The steady state of a long-lived chapter: 100 revisions kept, one dropped per save.
  await msPerCall(REVISIONS_KEPT + 2, save);

  const bare = [];
  const saved = [];
  for (let round = 0; round < ROUNDS; round += 1) {
    bare.push(
      await msPerCall(SAVES_PER_ROUND, (index) => atomicWrite(join(folder, "bare.md"), texts[index % 2])),
    );
    saved.push(await msPerCall(SAVES_PER_ROUND, save));
  }
  const reference = median(bare) * 1000;
  const whole = median(saved) * 1000;
  console.log(
    `atomic write of the same bytes from Node (reference)  ${reference.toFixed(1).padStart(9)} us   (${texts[0].length} bytes)`,
  );
  console.log(
    `editor save through the devhost's HTTP bridge         ${whole.toFixed(1).padStart(9)} us   ratio ${(whole / reference).toFixed(2)}`,
  );
} finally {
  await devhost.stop();
  rmSync(folder, { recursive: true, force: true });
}
