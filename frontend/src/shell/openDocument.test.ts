// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { aChapter, aProject, aScene } from "../../tests/helpers/records";
import { openDocument } from "./openDocument";

const project = aProject();
const chapter = aChapter({ id: "c1", title: "Storm" });
const scene = aScene({ id: "s1", chapter_id: "c1", title: "Night watch" });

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
