// SPDX-License-Identifier: MIT
import { act } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { useEditorStore } from "./editorStore";
import { AUTO_SAVE_KEY } from "./workspaceStorage";

const initial = useEditorStore.getState();
let bridge: FakeBridge;
let pending: { resolve: () => void; reject: (error: Error) => void }[];

/** Answers saves only when the test releases them; everything else answers null at once. */
function installSlowSaves() {
  pending = [];
  bridge = installFakeBridge((cmd) =>
    cmd.startsWith("save_")
      ? new Promise<null>((resolve, reject) => pending.push({ resolve: () => resolve(null), reject }))
      : null,
  );
}

function saves() {
  return bridge.calls.filter((call) => call.cmd.startsWith("save_"));
}

async function settle() {
  await act(async () => {
    for (let turn = 0; turn < 100; turn += 1) await Promise.resolve();
  });
}

function openChapter(text = "# One\n\n") {
  const store = useEditorStore.getState();
  store.setLoadedContent(text, "c1");
  store.setSaveTarget({ id: "c1", projectPath: "/books/novel", isScene: false });
}

beforeEach(() => {
  vi.useFakeTimers();
  window.localStorage.clear();
  useEditorStore.setState(initial, true);
  installSlowSaves();
});

afterEach(async () => {
  // A save left waiting would hold the chain of the next test's saves.
  pending.forEach((save) => save.resolve());
  await settle();
  useEditorStore.getState().cancelAutosave();
  bridge.uninstall();
  vi.useRealTimers();
});

describe("autosave", () => {
  it("saves the exported text 1500 ms after the last export, and nothing for an undone letter", async () => {
    openChapter();
    const store = useEditorStore.getState();
    store.markEdited();
    store.setContent("# One\n\n");
    expect(useEditorStore.getState().isDirty).toBe(false);
    await vi.advanceTimersByTimeAsync(5000);
    expect(saves()).toEqual([]);

    store.markEdited();
    store.setContent("# One\n\nText\n\n");
    await vi.advanceTimersByTimeAsync(1499);
    expect(saves()).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(saves().map((call) => call.args)).toEqual([
      { chapterId: "c1", projectPath: "/books/novel", content: "# One\n\nText\n\n" },
    ]);
    pending[0]?.resolve();
    await settle();
    expect(useEditorStore.getState()).toMatchObject({ isDirty: false, savedContent: "# One\n\nText\n\n" });
  });

  it("typing during a save keeps the text dirty and makes exactly one more save", async () => {
    openChapter();
    const store = useEditorStore.getState();
    store.setContent("a\n\n");
    await vi.advanceTimersByTimeAsync(1500);
    store.setContent("ab\n\n");
    pending[0]?.resolve();
    await settle();
    expect(useEditorStore.getState()).toMatchObject({ isDirty: true, savedContent: "a\n\n" });
    await vi.advanceTimersByTimeAsync(1500);
    pending[1]?.resolve();
    await settle();
    await vi.advanceTimersByTimeAsync(5000);
    expect(saves().map((call) => call.args.content)).toEqual(["a\n\n", "ab\n\n"]);
    expect(useEditorStore.getState().isDirty).toBe(false);
  });

  it("a save that ends after another document was opened leaves the new one alone", async () => {
    openChapter();
    useEditorStore.getState().setContent("old edit\n\n");
    void useEditorStore.getState().flushPendingSave();
    await settle();
    useEditorStore.getState().setLoadedContent("other\n\n", "c2");
    useEditorStore.getState().markEdited();
    pending[0]?.resolve();
    await settle();
    expect(useEditorStore.getState()).toMatchObject({ isDirty: true, savedContent: "other\n\n" });
  });

  it("writes nothing while keystrokes wait for their export, and keeps the text unsaved", async () => {
    openChapter();
    useEditorStore.getState().markEdited();
    await vi.advanceTimersByTimeAsync(5000);
    expect(saves()).toEqual([]);
    expect(useEditorStore.getState().isDirty).toBe(true);

    useEditorStore.getState().setContent("# One\n\nTyped on\n\n");
    await vi.advanceTimersByTimeAsync(1500);
    expect(saves().map((call) => call.args.content)).toEqual(["# One\n\nTyped on\n\n"]);
  });

  it("with autosave off, edits wait for a flush", async () => {
    window.localStorage.setItem(AUTO_SAVE_KEY, "false");
    openChapter();
    useEditorStore.getState().setContent("kept\n\n");
    await vi.advanceTimersByTimeAsync(10000);
    expect(saves()).toEqual([]);
    const flushed = useEditorStore.getState().flushPendingSave();
    await settle();
    pending[0]?.resolve();
    await act(() => flushed);
    expect(saves().map((call) => call.args.content)).toEqual(["kept\n\n"]);
  });

  it("a failed save is logged and leaves the text dirty", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    openChapter();
    useEditorStore.getState().setContent("x\n\n");
    await vi.advanceTimersByTimeAsync(1500);
    pending[0]?.reject(new Error("disk full"));
    await settle();
    expect(error).toHaveBeenCalledWith("Failed to save content:", new Error("disk full"));
    expect(useEditorStore.getState()).toMatchObject({ isDirty: true, saveError: "disk full" });
  });
});

describe("leaving a document", () => {
  it("the pre-flush hook hands over the newest text before the flush saves it", async () => {
    openChapter();
    useEditorStore.getState().markEdited();
    useEditorStore.getState().setPreFlushHook(() => useEditorStore.getState().setContent("newest\n\n"));
    const leaving = useEditorStore.getState().confirmAndFlush();
    await settle();
    pending[0]?.resolve();
    await settle();
    await expect(leaving).resolves.toBe(true);
    expect(saves().map((call) => call.args.content)).toEqual(["newest\n\n"]);
    useEditorStore.getState().setPreFlushHook(null);
  });

  it.each([
    ["retry", true, ["x\n\n", "x\n\n"], false],
    ["keep", false, ["x\n\n"], true],
    ["discard", true, ["x\n\n"], false],
  ] as const)("a failed save asks the writer; %s answers %s", async (choice, allowed, sent, stillDirty) => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    openChapter();
    useEditorStore.getState().setContent("x\n\n");
    const leaving = useEditorStore.getState().confirmAndFlush();
    await settle();
    pending[0]?.reject(new Error("disk full"));
    await settle();
    expect(useEditorStore.getState().saveFailurePrompt).toEqual({ error: "disk full" });
    useEditorStore.getState().answerSaveFailure(choice);
    await settle();
    pending[1]?.resolve();
    await expect(leaving).resolves.toBe(allowed);
    expect(saves().map((call) => call.args.content)).toEqual(sent);
    expect(useEditorStore.getState()).toMatchObject({ isDirty: stillDirty, saveFailurePrompt: null });
  });

  it("with autosave off the writer is asked first; no gives the edits up", async () => {
    window.localStorage.setItem(AUTO_SAVE_KEY, "false");
    openChapter();
    useEditorStore.getState().setContent("x\n\n");
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    bridge.uninstall();
    installFakeBridge((cmd) => {
      if (cmd === "plugin:dialog|message") throw new Error("no dialog");
      return null;
    });
    await expect(useEditorStore.getState().confirmAndFlush()).resolves.toBe(true);
    expect(confirm).toHaveBeenCalledWith("You have unsaved changes. Save them before continuing?");
    expect(useEditorStore.getState()).toMatchObject({ isDirty: false, savedContent: "x\n\n" });
  });
});

describe("loading", () => {
  it("a file read overtaken by the read of another document is dropped", async () => {
    const reads: { filePath: string; resolve: (text: string) => void }[] = [];
    bridge.uninstall();
    bridge = installFakeBridge(
      (cmd, args) =>
        new Promise<string>((resolve) => {
          if (cmd === "read_chapter_content") reads.push({ filePath: args.filePath as string, resolve });
        }),
    );
    const first = useEditorStore.getState().loadContent("/books/novel", "chapters/a.md", "a");
    const second = useEditorStore.getState().loadContent("/books/novel", "chapters/b.md", "b");
    await settle();
    reads[1]?.resolve("# B\n\n");
    reads[0]?.resolve("# A\n\n");
    await Promise.all([first, second]);
    expect(useEditorStore.getState()).toMatchObject({
      content: "# B\n\n",
      contentChapterId: "b",
      loadCount: 1,
    });
  });
});
