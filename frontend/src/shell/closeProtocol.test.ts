// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { useEditorStore } from "@/stores/editorStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { installCloseProtocol } from "./closeProtocol";

const initial = useEditorStore.getState();
let bridge: FakeBridge;
let unlisten: () => void;

function commands() {
  return bridge.calls.map((call) => call.cmd);
}

async function start(answer: (cmd: string) => unknown = () => null) {
  bridge = installFakeBridge(answer);
  unlisten = await installCloseProtocol();
}

function openDirtyChapter() {
  const store = useEditorStore.getState();
  store.setLoadedContent("old\n\n", "c1");
  store.setSaveTarget({ id: "c1", projectPath: "/books/novel", isScene: false });
  store.setContent("typed\n\n");
}

beforeEach(() => {
  window.localStorage.clear();
  useEditorStore.setState(initial, true);
});

afterEach(() => {
  unlisten();
  useEditorStore.getState().cancelAutosave();
  bridge.uninstall();
});

describe("the close protocol", () => {
  it("closes at once when no document is open", async () => {
    await start();
    bridge.emit("app:close-requested");
    await vi.waitFor(() => expect(commands()).toEqual(["force_close_window"]));
  });

  it("saves the typed text, then closes; a second request meanwhile is ignored", async () => {
    let release: () => void = () => undefined;
    await start((cmd) =>
      cmd === "save_chapter_content" ? new Promise((resolve) => (release = () => resolve(null))) : null,
    );
    openDirtyChapter();
    bridge.emit("app:close-requested");
    bridge.emit("app:close-requested");
    await vi.waitFor(() => expect(commands()).toEqual(["save_chapter_content"]));
    release();
    await vi.waitFor(() => expect(commands()).toEqual(["save_chapter_content", "force_close_window"]));
    expect(bridge.calls[0]?.args).toEqual({
      chapterId: "c1",
      projectPath: "/books/novel",
      content: "typed\n\n",
    });
  });

  it("a failed save keeps the window and the text until the writer decides", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    let failing = true;
    await start((cmd) => {
      if (cmd === "save_chapter_content" && failing) throw new Error("No space left on device");
      return null;
    });
    openDirtyChapter();
    bridge.emit("app:close-requested");
    await vi.waitFor(() =>
      expect(useEditorStore.getState().saveFailurePrompt).toEqual({ error: "No space left on device" }),
    );
    useEditorStore.getState().answerSaveFailure("keep");
    await vi.waitFor(() => expect(useEditorStore.getState().saveFailurePrompt).toBeNull());
    expect(commands()).not.toContain("force_close_window");
    expect(useEditorStore.getState()).toMatchObject({ isDirty: true, content: "typed\n\n" });

    failing = false;
    await new Promise((resolve) => setTimeout(resolve, 0));
    bridge.emit("app:close-requested");
    await vi.waitFor(() => expect(commands().at(-1)).toBe("force_close_window"));
    expect(commands().filter((cmd) => cmd === "save_chapter_content")).toHaveLength(2);
  });
});
