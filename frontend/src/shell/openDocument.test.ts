// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import type { Chapter, Project, Scene } from "@/api/records";

import { openDocument } from "./openDocument";

const project: Project = {
  id: "p1",
  name: "Novel",
  path: "/books/novel.manuscript",
  created_at: "",
  updated_at: "",
};
const chapter = { id: "c1", title: "Storm", status: "draft", file_path: "chapters/c1.md" } as Chapter;
const scene = {
  id: "s1",
  chapter_id: "c1",
  title: "Night watch",
  file_path: "chapters/scenes/s1.md",
} as Scene;

describe("the open document", () => {
  it("is the active chapter, or its active scene inside it", () => {
    const base = {
      projectPath: project.path,
      chapterId: "c1",
      chapterTitle: "Storm",
      chapterStatus: "draft",
      chapterFilePath: "chapters/c1.md",
    };
    expect(openDocument(project, [chapter], {}, "c1", null)).toEqual({ ...base, scene: null });
    expect(openDocument(project, [chapter], { c1: [scene] }, "c1", "s1")).toEqual({
      ...base,
      scene: { id: "s1", title: "Night watch", filePath: "chapters/scenes/s1.md" },
    });
  });

  it.each([
    ["no project", null, "c1"],
    ["no active chapter", project, null],
    ["an active id the list lacks", project, "gone"],
  ])("is none with %s", (_case, openProject, activeChapterId) => {
    expect(openDocument(openProject, [chapter], {}, activeChapterId, null)).toBeNull();
  });
});
