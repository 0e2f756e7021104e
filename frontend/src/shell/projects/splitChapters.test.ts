// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { fileName, fileStem } from "./documentImport";
import { splitIntoChapters, type ChapterPiece } from "./splitChapters";

const piece = (title: string, content: string): ChapterPiece => ({ title, content });

describe("splitIntoChapters", () => {
  it.each<[string, string, ChapterPiece[]]>([
    [
      "text before the first heading becomes the prologue",
      "It was dark.\nChapter One\nThe ship left.\nChapter Two\nThe ship came back.",
      [
        piece("Prologue", "It was dark.\n"),
        piece("Chapter One", "The ship left.\n"),
        piece("Chapter Two", "The ship came back.\n"),
      ],
    ],
    [
      "Markdown heading signs leave the title",
      "## Chapter 3: The Storm\nWind.\n#Chapter 4 – Calm\nQuiet.",
      [piece("Chapter 3: The Storm", "Wind.\n"), piece("Chapter 4 – Calm", "Quiet.\n")],
    ],
    [
      "a heading without text before the next is dropped",
      "Chapter 1\n\nChapter 2\nFirst words.\nChapter 3\nLast words.",
      [piece("Chapter 2", "First words.\n"), piece("Chapter 3", "Last words.\n")],
    ],
    [
      "blank lines go and every line is trimmed, CR included",
      "Chapter One\r\n\r\n   Indented line.  \r\n\r\n\tNext line.\r\nChapter Two\r\nEnd.",
      [piece("Chapter One", "Indented line.\nNext line.\n"), piece("Chapter Two", "End.\n")],
    ],
    [
      "any line starting with Chapter and a further word starts a chapter, even in prose",
      "CHAPTER XIV\nShe read on.\nChapter the next day began with rain.\nIt rained.",
      [
        piece("CHAPTER XIV", "She read on.\n"),
        piece("Chapter the next day began with rain.", "It rained.\n"),
      ],
    ],
    [
      "Part headings in words, digits and numerals; Chapters alone is prose",
      "PART IV\nChapters\nmany.\npart two\nMore.\nPart 12\nLast.",
      [piece("PART IV", "Chapters\nmany.\n"), piece("part two", "More.\n"), piece("Part 12", "Last.\n")],
    ],
  ])("%s", (_, text, pieces) => {
    expect(splitIntoChapters(text)).toEqual(pieces);
  });

  it.each([
    ["no heading", "Just a story.\n\nWith two paragraphs."],
    ["one heading", "Chapter One\nThe only chapter."],
    ["one heading after a prologue", "Before.\nChapter One"],
    ["lines that only look like headings", "Partial eclipse.\nChapter\nChapters 1 to 3.\nPart\tof it."],
    ["nothing", ""],
  ])("%s gives no pieces, so the text is imported whole", (_, text) => {
    expect(splitIntoChapters(text)).toEqual([]);
  });
});

describe("file names and stems", () => {
  it.each([
    ["/home/writer/Books/The Ferry.docx", "The Ferry.docx", "The Ferry"],
    ["C:\\Users\\writer\\notes.TXT", "notes.TXT", "notes"],
    ["/mixed\\slashes/draft.v2.Md", "draft.v2.Md", "draft.v2"],
    ["/books/trailing/slash.rtf/", "slash.rtf", "slash"],
    ["/books/archive.zip", "archive.zip", "archive.zip"],
    ["/books/manuscript.manuscript", "manuscript.manuscript", "manuscript.manuscript"],
    ["/books/.epub", ".epub", "Untitled"],
    ["/", "", "Untitled"],
  ])("%s is named %s with the stem %s", (path, name, stem) => {
    expect(fileName(path)).toBe(name);
    expect(fileStem(path)).toBe(stem);
  });
});
