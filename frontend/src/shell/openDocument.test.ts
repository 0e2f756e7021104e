// SPDX-License-Identifier: MIT
import { renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";

import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aChapter, aProject, aScene } from "../../tests/helpers/records";
import { openDocument, useOpenDocument } from "./openDocument";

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

describe("an active chapter the list lacks", () => {
  let bridge: FakeBridge;
  const listReads = () => bridge.calls.filter((call) => call.cmd === "get_chapters").length;

  afterEach(() => {
    bridge.uninstall();
    useProjectStore.setState({ currentProject: null, chapters: [], activeChapterId: null });
  });

  it.each([
    ["opens once the list read again holds it", [chapter], "c1"],
    ["leaves no chapter selected when the list read again lacks it too", [], null],
  ])("%s, and the list is read only once", async (_case, listed, opened) => {
    bridge = installFakeBridge((cmd) => (cmd === "get_chapters" ? listed : null));
    useProjectStore.setState({ currentProject: project, chapters: [], activeChapterId: "c1" });
    const { result, rerender } = renderHook(() => useOpenDocument());
    await waitFor(() => expect(listReads()).toBe(1));
    await waitFor(() => expect(result.current?.chapterId ?? null).toBe(opened));
    useProjectStore.setState({ chapters: [] });
    rerender();
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(listReads()).toBe(1);
  });
});
