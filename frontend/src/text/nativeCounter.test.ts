// SPDX-License-Identifier: MIT
// The live count of the interface and the stored count of the native side over the same texts: the header
// and the goals must show what the chapter list stores once the text is saved.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";

import { countMarkdownWords } from "./wordCount";

// `make test` names the build folder it configured; there, and in CI, the counter must have been built.
const buildDir = process.env.VORLITH_BUILD_DIR ?? join(import.meta.dirname, "..", "..", "..", "build");
const counter = join(buildDir, "vorlith-count-words");
const counterRequired = process.env.VORLITH_BUILD_DIR !== undefined || process.env.CI === "true";

const CASES: readonly { name: string; text: string; words: number }[] = [
  { name: "English with markup", text: "# Chapter One\n\nIt was — a **dark** night.", words: 7 },
  { name: "Russian", text: "Он пришёл домой поздно вечером.", words: 5 },
  { name: "Chinese: a word per character, punctuation none", text: "我爱写作。这是一个测试。", words: 10 },
  { name: "Japanese kana and kanji", text: "こんにちは世界、元気ですか", words: 12 },
  { name: "Japanese without punctuation", text: "日本語の文", words: 5 },
  { name: "Katakana with its prolonged sound mark", text: "コーヒーを飲む", words: 7 },
  { name: "a Latin word beside Han characters", text: "Vorlith是软件", words: 4 },
  { name: "a Latin word between Han characters", text: "软件Vorlith好", words: 4 },
  { name: "Han characters in bold before a word", text: "**写作**word", words: 3 },
  { name: "a Chinese heading and paragraph", text: "# 第一章\n\n他走了。", words: 6 },
  { name: "Korean counts by its spaces", text: "안녕하세요 세계", words: 2 },
  { name: "full-width punctuation alone", text: "。、「」", words: 0 },
];

const folder = mkdtempSync(join(tmpdir(), "vorlith-counts-"));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

describe("the live and the stored word count", () => {
  it.each(CASES)("the live count of $name", ({ text, words }) => {
    expect(countMarkdownWords(text)).toBe(words);
  });

  it.runIf(counterRequired || existsSync(counter))("the stored count agrees on every text", () => {
    expect(existsSync(counter), `${counter} is missing`).toBe(true);
    const files = CASES.map((row, index) => {
      const file = join(folder, `case-${index}.md`);
      writeFileSync(file, row.text, "utf8");
      return file;
    });
    const stored = JSON.parse(execFileSync(counter, files, { encoding: "utf8" })) as number[];
    CASES.forEach((row, index) => expect.soft(stored[index], row.name).toBe(row.words));
  });
});
