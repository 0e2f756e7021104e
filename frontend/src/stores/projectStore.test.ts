// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";

import { installFakeBridge, type Answer, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aChapter, aProject, aScene, aUser } from "../../tests/helpers/records";
import { useChatStore } from "./chatStore";
import { useEditorStore } from "./editorStore";
import { inOrder, useProjectStore } from "./projectStore";
import { LAST_PROJECT_KEY } from "./workspaceStorage";

const novel = aProject();
const other = aProject({ id: "p2", name: "Other", path: "/books/other.manuscript" });
const chapter = (id: string, order: number) => aChapter({ id, order_index: order });
const scene = (id: string, chapterId: string) => aScene({ id, chapter_id: chapterId });

const threeChapters = [chapter("a", 0), chapter("b", 1), chapter("c", 2)];

/** A native side holding two projects; `failures` maps a command to the text it fails with. */
function nativeSide(failures: Record<string, string> = {}): Answer {
  return (cmd, args) => {
    const failure = failures[cmd];
    if (failure) throw new Error(failure);
    switch (cmd) {
      case "open_project":
        return [novel, other].find((project) => project.path === args.path) ?? novel;
      case "get_chapters":
        return args.projectId === novel.id ? threeChapters : [];
      case "create_project":
        return { ...novel, id: "p3", name: args.name, path: args.path };
      case "create_chapter":
      case "create_chapter_with_content":
        return { ...chapter("new", 3), title: args.title };
      case "create_scene":
        return { ...scene("s-new", String(args.chapterId)), title: args.title };
      case "get_scenes":
        return [scene("s1", String(args.chapterId))];
      default:
        return null;
    }
  };
}

let bridge: FakeBridge;
const editorDefaults = useEditorStore.getState();
const chatDefaults = useChatStore.getState();

function calls(cmd: string) {
  return bridge.calls.filter((call) => call.cmd === cmd);
}

function withOpenNovel(partial: Partial<ReturnType<typeof useProjectStore.getState>> = {}) {
  useProjectStore.setState({ currentProject: novel, chapters: threeChapters, ...partial });
}

beforeEach(() => {
  useEditorStore.setState(editorDefaults, true);
  useChatStore.setState(chatDefaults, true);
  window.localStorage.clear();
  useSessionStore.setState({ user: null, token: null, loading: false });
  useProjectStore.getState().resetProject();
  bridge = installFakeBridge(nativeSide());
});

afterEach(() => {
  bridge.uninstall();
});

describe("loadProject", () => {
  it("flushes the pending save before it opens anything", async () => {
    let finishSave: () => void = () => undefined;
    const flush = vi.fn(() => new Promise<void>((resolve) => (finishSave = resolve)));
    useEditorStore.setState({ flushPendingSave: flush });
    const loading = useProjectStore.getState().loadProject(novel.path);
    await vi.waitFor(() => expect(flush).toHaveBeenCalled());
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(bridge.calls).toEqual([]);
    finishSave();
    await loading;
    expect(bridge.calls.map((call) => call.cmd)).toEqual([
      "open_project",
      "get_chapters",
      "add_recent_project",
    ]);
  });

  it("opens the path when given, else the first argument, and shows the loading state first", async () => {
    const states: boolean[] = [];
    const unsubscribe = useProjectStore.subscribe((state) => states.push(state.isLoading));
    await useProjectStore.getState().loadProject(novel.id, other.path);
    unsubscribe();
    expect(calls("open_project")[0]?.json).toBe(JSON.stringify({ path: other.path }));
    expect(states[0]).toBe(true);
    expect(useProjectStore.getState()).toMatchObject({
      currentProject: other,
      isLoading: false,
      error: null,
    });
    await useProjectStore.getState().loadProject(novel.path);
    expect(calls("open_project")[1]?.json).toBe(JSON.stringify({ path: novel.path }));
  });

  it("reopening the same project keeps the active chapter, the editor text and the chat", async () => {
    const clearContent = vi.fn();
    const resetChat = vi.fn();
    useEditorStore.setState({ clearContent });
    useChatStore.setState({ resetForProjectSwitch: resetChat });
    withOpenNovel({ activeChapterId: "b", activeSceneId: "s1", scenes: { b: [scene("s1", "b")] } });

    await useProjectStore.getState().loadProject(novel.path);
    expect(useProjectStore.getState()).toMatchObject({ activeChapterId: "b", activeSceneId: "s1" });
    expect(Object.keys(useProjectStore.getState().scenes)).toEqual(["b"]);
    expect(clearContent).not.toHaveBeenCalled();
    expect(resetChat).not.toHaveBeenCalled();

    await useProjectStore.getState().loadProject(other.path);
    expect(useProjectStore.getState()).toMatchObject({
      currentProject: other,
      chapters: [],
      scenes: {},
      activeChapterId: null,
      activeSceneId: null,
    });
    expect(clearContent).toHaveBeenCalledOnce();
    expect(resetChat).toHaveBeenCalledOnce();
  });

  it("remembers the project as the last one and in the recent list of the user or the guest", async () => {
    vi.useFakeTimers({ toFake: ["Date"], now: new Date("2026-03-04T05:06:07.000Z") });
    await useProjectStore.getState().loadProject(novel.path);
    vi.useRealTimers();
    expect(JSON.parse(window.localStorage.getItem(LAST_PROJECT_KEY) ?? "")).toEqual({
      id: novel.id,
      name: novel.name,
      path: novel.path,
      lastOpened: "2026-03-04T05:06:07.000Z",
    });
    expect(calls("add_recent_project")[0]?.json).toBe(
      JSON.stringify({ userId: "guest", name: novel.name, path: novel.path }),
    );
    useSessionStore.setState({ user: aUser({ id: "u7" }) });
    await useProjectStore.getState().loadProject(other.path);
    expect(calls("add_recent_project")[1]?.args.userId).toBe("u7");
  });

  it("a failed recent-list update is only logged", async () => {
    bridge.uninstall();
    bridge = installFakeBridge(nativeSide({ add_recent_project: "disk full" }));
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await useProjectStore.getState().loadProject(novel.path);
    expect(useProjectStore.getState().currentProject).toEqual(novel);
    expect(logged).toHaveBeenCalledWith("Failed to add project to recent projects:", expect.any(Error));
  });

  it.each([
    ["open_project", "Invalid project folder: database not found"],
    ["get_chapters", "no such table: chapters"],
  ])(
    "a failure of %s leaves the open project, last_project and the recent list unchanged",
    async (cmd, text) => {
      window.localStorage.setItem(
        LAST_PROJECT_KEY,
        '{"id":"p1","name":"Novel","path":"/x","lastOpened":"t"}',
      );
      withOpenNovel({ activeChapterId: "a" });
      bridge.uninstall();
      bridge = installFakeBridge(nativeSide({ [cmd]: text }));
      await expect(useProjectStore.getState().loadProject(other.path)).rejects.toThrow(text);
      expect(useProjectStore.getState()).toMatchObject({
        currentProject: novel,
        chapters: threeChapters,
        activeChapterId: "a",
        isLoading: false,
        error: text,
      });
      expect(window.localStorage.getItem(LAST_PROJECT_KEY)).toBe(
        '{"id":"p1","name":"Novel","path":"/x","lastOpened":"t"}',
      );
      expect(calls("add_recent_project")).toEqual([]);
    },
  );
});

describe("createProject", () => {
  it("opens the new project with no chapters and remembers it", async () => {
    const created = await useProjectStore.getState().createProject("Sea", "/docs/Sea.manuscript");
    expect(calls("create_project")[0]?.json).toBe('{"name":"Sea","path":"/docs/Sea.manuscript"}');
    expect(useProjectStore.getState()).toMatchObject({
      currentProject: created,
      chapters: [],
      isLoading: false,
    });
    expect(JSON.parse(window.localStorage.getItem(LAST_PROJECT_KEY) ?? "").path).toBe("/docs/Sea.manuscript");
    expect(calls("add_recent_project")).toHaveLength(1);
  });

  it("a failure keeps the project screen and names the failure", async () => {
    bridge.uninstall();
    bridge = installFakeBridge(nativeSide({ create_project: "Permission denied" }));
    await expect(useProjectStore.getState().createProject("Sea", "/root/Sea.manuscript")).rejects.toThrow(
      "Permission denied",
    );
    expect(useProjectStore.getState()).toMatchObject({ currentProject: null, error: "Permission denied" });
    expect(window.localStorage.getItem(LAST_PROJECT_KEY)).toBeNull();
  });
});

describe("chapter and scene actions", () => {
  beforeEach(() => withOpenNovel());

  it("creates a chapter with or without content and appends it", async () => {
    await useProjectStore.getState().createChapter(novel.id, novel.path, "Fourth");
    await useProjectStore.getState().createChapter(novel.id, novel.path, "Fifth", "Text.");
    expect(calls("create_chapter")[0]?.json).toBe(
      JSON.stringify({ projectId: novel.id, projectPath: novel.path, title: "Fourth" }),
    );
    expect(calls("create_chapter_with_content")[0]?.args).toMatchObject({ title: "Fifth", content: "Text." });
    expect(
      useProjectStore
        .getState()
        .chapters.map((item) => item.title)
        .slice(3),
    ).toEqual(["Fourth", "Fifth"]);
  });

  it("dropping the first of three on the third stores and mirrors second, third, first", async () => {
    await useProjectStore.getState().reorderChapters(["b", "c", "a"]);
    expect(calls("reorder_chapters")[0]?.json).toBe(
      JSON.stringify({ projectId: novel.id, projectPath: novel.path, chapterIds: ["b", "c", "a"] }),
    );
    const chapters = useProjectStore.getState().chapters;
    expect(chapters.map((item) => [item.id, item.order_index])).toEqual([
      ["b", 0],
      ["c", 1],
      ["a", 2],
    ]);
  });

  it("the new order keeps only ids with a known record", () => {
    expect(inOrder(threeChapters, ["c", "gone", "a"]).map((item) => [item.id, item.order_index])).toEqual([
      ["c", 0],
      ["a", 1],
    ]);
  });

  it("deleting the active chapter leaves no chapter or scene active and forgets its scenes", async () => {
    withOpenNovel({ activeChapterId: "b", activeSceneId: "s1", scenes: { b: [scene("s1", "b")] } });
    await useProjectStore.getState().deleteChapter("b");
    expect(calls("delete_chapter")[0]?.json).toBe(
      JSON.stringify({ chapterId: "b", projectPath: novel.path }),
    );
    expect(useProjectStore.getState()).toMatchObject({
      activeChapterId: null,
      activeSceneId: null,
      scenes: {},
    });
    expect(useProjectStore.getState().chapters.map((item) => item.id)).toEqual(["a", "c"]);
  });

  it.each([
    ["createChapter", "create_chapter", () => useProjectStore.getState().createChapter("p1", "/x", "T")],
    ["deleteChapter", "delete_chapter", () => useProjectStore.getState().deleteChapter("a")],
    [
      "reorderChapters",
      "reorder_chapters",
      () => useProjectStore.getState().reorderChapters(["c", "b", "a"]),
    ],
    ["createScene", "create_scene", () => useProjectStore.getState().createScene("a", "S")],
  ])("a failed %s changes no list and records the failure", async (_name, cmd, action) => {
    bridge.uninstall();
    bridge = installFakeBridge(nativeSide({ [cmd]: `${cmd} refused` }));
    await expect(action()).rejects.toThrow(`${cmd} refused`);
    expect(useProjectStore.getState()).toMatchObject({
      chapters: threeChapters,
      scenes: {},
      isLoading: false,
      error: `${cmd} refused`,
    });
  });

  it("a colour set to None is sent as null; a failed colour is logged and passed on without an error", async () => {
    withOpenNovel({ chapters: [{ ...chapter("a", 0), color: "#ef4444" }] });
    await useProjectStore.getState().updateChapterColor("a", null);
    expect(calls("update_chapter_color")[0]?.json).toBe(
      JSON.stringify({ chapterId: "a", projectPath: novel.path, color: null }),
    );
    expect(useProjectStore.getState().chapters[0]?.color).toBeNull();

    bridge.uninstall();
    bridge = installFakeBridge(nativeSide({ update_chapter_color: "locked" }));
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await expect(useProjectStore.getState().updateChapterColor("a", "#3b82f6")).rejects.toThrow("locked");
    expect(logged).toHaveBeenCalledWith("Failed to update chapter color:", expect.any(Error));
    expect(useProjectStore.getState()).toMatchObject({ error: null });
    expect(useProjectStore.getState().chapters[0]?.color).toBeNull();
  });

  it("loads, creates and deletes scenes in the chapter's list", async () => {
    await useProjectStore.getState().loadScenes("a");
    await useProjectStore.getState().createScene("a", "Night");
    expect(calls("create_scene")[0]?.json).toBe(
      JSON.stringify({ chapterId: "a", projectId: novel.id, projectPath: novel.path, title: "Night" }),
    );
    expect(useProjectStore.getState().scenes.a?.map((item) => item.id)).toEqual(["s1", "s-new"]);
    useProjectStore.setState({ activeSceneId: "s1" });
    await useProjectStore.getState().deleteScene("s1", "a");
    expect(useProjectStore.getState().scenes.a?.map((item) => item.id)).toEqual(["s-new"]);
    expect(useProjectStore.getState().activeSceneId).toBeNull();
  });

  it("failures of refreshChapters and loadScenes are logged and swallowed", async () => {
    bridge.uninstall();
    bridge = installFakeBridge(nativeSide({ get_chapters: "gone", get_scenes: "gone too" }));
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await useProjectStore.getState().refreshChapters();
    await useProjectStore.getState().loadScenes("a");
    expect(logged.mock.calls.map((call) => call[0])).toEqual([
      "Failed to refresh chapters:",
      "Failed to load scenes:",
    ]);
    expect(useProjectStore.getState()).toMatchObject({ chapters: threeChapters, scenes: {}, error: null });
  });

  it("without an open project the project-bound actions send nothing", async () => {
    useProjectStore.getState().resetProject();
    const store = useProjectStore.getState();
    await store.deleteChapter("a");
    await store.reorderChapters(["a"]);
    await store.updateChapterColor("a", null);
    await store.refreshChapters();
    await store.loadScenes("a");
    await store.createScene("a", "S");
    await store.deleteScene("s", "a");
    expect(bridge.calls).toEqual([]);
  });
});

describe("switching the active document", () => {
  beforeEach(() => withOpenNovel());

  it("asks the editor first and switches only when it allows", async () => {
    const confirm = vi.fn().mockResolvedValueOnce(false).mockResolvedValue(true);
    useEditorStore.setState({ confirmAndFlush: confirm });
    expect(await useProjectStore.getState().setActiveChapter("a")).toBe(false);
    expect(useProjectStore.getState().activeChapterId).toBeNull();
    expect(await useProjectStore.getState().setActiveChapter("a")).toBe(true);
    expect(useProjectStore.getState().activeChapterId).toBe("a");
    expect(await useProjectStore.getState().setActiveChapter("a")).toBe(true);
    expect(confirm).toHaveBeenCalledTimes(2);
  });

  it("the active chapter chosen while one of its scenes is open goes back to the chapter", async () => {
    const confirm = vi.fn().mockResolvedValue(true);
    useEditorStore.setState({ confirmAndFlush: confirm });
    useProjectStore.setState({ activeChapterId: "a", activeSceneId: "s1" });
    expect(await useProjectStore.getState().setActiveScene("s1")).toBe(true);
    expect(confirm).not.toHaveBeenCalled();
    expect(await useProjectStore.getState().setActiveChapter("a")).toBe(true);
    expect(confirm).toHaveBeenCalledOnce();
    expect(useProjectStore.getState()).toMatchObject({ activeChapterId: "a", activeSceneId: null });
  });

  it("closing the project stops and clears the editor before emptying the store", () => {
    const order: string[] = [];
    useEditorStore.setState({
      cancelAutosave: () => order.push("cancelAutosave"),
      clearContent: () => order.push("clearContent"),
      setSaveTarget: (target) => order.push(`setSaveTarget:${String(target)}`),
    });
    withOpenNovel({ activeChapterId: "a", error: "old" });
    useProjectStore.getState().resetProject();
    expect(order).toEqual(["cancelAutosave", "clearContent", "setSaveTarget:null"]);
    expect(useProjectStore.getState()).toMatchObject({
      currentProject: null,
      chapters: [],
      scenes: {},
      activeChapterId: null,
      activeSceneId: null,
      error: null,
    });
  });
});
