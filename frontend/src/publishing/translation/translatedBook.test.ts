// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import type { ChapterListItem } from "@/publishing/audio/readAloudItems";

import {
  compileTranslatedBook,
  compiledBookFileName,
  englishName,
  sourceText,
  TargetLanguages,
} from "./translatedBook";

const item = (id: string, title: string, type: ChapterListItem["type"] = "chapter"): ChapterListItem => ({
  id,
  title,
  type,
  chapterId: id,
  orderIndex: 0,
  wordCount: 0,
  filePath: "",
});

const items = [
  item("c1", "Landfall"),
  item("s1", "Night watch", "scene"),
  item("c2", "Harbour"),
  item("c3", "Open Sea"),
];

describe("compileTranslatedBook", () => {
  it("joins the translated chapters in order under their own titles, leaving out scenes and blanks", () => {
    const saved: Record<string, string> = {
      c1: "Tierra firme.",
      s1: "La guardia.",
      c2: "  ",
      c3: "Mar abierto.",
    };
    const book = compileTranslatedBook(items, (id) => saved[id]);
    expect(book).toBe("# Landfall\n\nTierra firme.\n\n---\n\n# Open Sea\n\nMar abierto.");
    expect(book?.match(/^---$/gm)).toHaveLength(1);
  });

  it("gives null when only scenes or no items are translated", () => {
    expect(compileTranslatedBook(items, (id) => (id === "s1" ? "La guardia." : null))).toBeNull();
    expect(compileTranslatedBook([], () => "text")).toBeNull();
  });
});

describe("sourceText", () => {
  it.each([
    [
      "drops a first block equal to the title",
      "Harbour\n\nThe lamps were lit.",
      "Harbour",
      "The lamps were lit.",
    ],
    [
      "keeps a first block that only starts like the title",
      "Harbour lights\n\nOn.",
      "Harbour",
      "Harbour lights\n\nOn.",
    ],
    ["keeps text without a title block", "  The watchman slept. ", "Night watch", "The watchman slept."],
    ["gives empty text for a title alone", "Harbour", "Harbour", ""],
  ])("%s", (_case, plain, title, expected) => {
    expect(sourceText(plain, title)).toBe(expected);
  });
});

describe("target languages", () => {
  it("offers fourteen languages without English and names files by the English name", () => {
    expect(TargetLanguages).toHaveLength(14);
    expect(TargetLanguages.map((language) => language.code)).not.toContain("en");
    expect(englishName("ja")).toBe("Japanese");
    expect(englishName("xx")).toBe("xx");
    expect(compiledBookFileName("Tidewater", "es")).toBe("Tidewater_Spanish.md");
  });
});
