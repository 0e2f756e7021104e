// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { RevisionSummary, VersionSummary } from "@/api/records";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { restoreRevision, restoreVersion, storedAuthor, takeVersion } from "./versionActions";

const project = aProject();
const revision = { id: "r1", chapter_id: "c1" } as RevisionSummary;
const version = { id: "v1", version_number: 1 } as VersionSummary;
const editorStart = useEditorStore.getState();

let bridge: FakeBridge;
let failing: Record<string, string>;

const commands = () => bridge.calls.map((call) => call.cmd);

/** The open chapter holds an edit autosave has not written yet. */
function editOpenChapter() {
  const editor = useEditorStore.getState();
  editor.setLoadedContent("# One\n\n", "c1");
  editor.setSaveTarget({ id: "c1", projectPath: project.path, isScene: false });
  editor.setContent("# One\n\nlate word");
}

beforeEach(() => {
  window.localStorage.clear();
  useEditorStore.setState(editorStart, true);
  useProjectStore.setState({ currentProject: project, chapters: [], activeChapterId: "c1" });
  failing = {};
  bridge = installFakeBridge((cmd) => {
    if (failing[cmd]) throw new Error(failing[cmd]);
    if (cmd === "get_chapters") return [];
    if (cmd === "backup_project") return { path: "/b.zip", bytes: 1, removed: 0 };
    return null;
  });
});

afterEach(() => {
  useEditorStore.getState().cancelAutosave();
  bridge.uninstall();
  vi.useRealTimers();
});

describe("restoring", () => {
  it("saves a late edit before a revision goes back, then reloads the editor", async () => {
    vi.useFakeTimers();
    editOpenChapter();
    const reloads = useEditorStore.getState().reloadTrigger;
    const restored = restoreRevision(project, revision);
    await vi.advanceTimersByTimeAsync(300);
    await restored;
    expect(commands()).toEqual(["save_chapter_content", "restore_revision", "get_chapters"]);
    expect(useEditorStore.getState().reloadTrigger).toBe(reloads + 1);
  });

  it("stops a restore when the late edit could not be saved", async () => {
    failing.save_chapter_content = "disk full";
    editOpenChapter();
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await expect(restoreRevision(project, revision)).rejects.toThrow("disk full");
    await expect(restoreVersion(project, version)).rejects.toThrow("disk full");
    expect(commands().filter((cmd) => cmd.startsWith("restore_"))).toEqual([]);
    expect(useEditorStore.getState().content).toBe("# One\n\nlate word");
  });

  it("backs the project up before a version replaces its chapters, and stops when the backup fails", async () => {
    editOpenChapter();
    await restoreVersion(project, version);
    expect(commands()).toEqual(["save_chapter_content", "backup_project", "restore_version", "get_chapters"]);
    expect(useProjectStore.getState().activeChapterId).toBeNull();

    bridge.calls.length = 0;
    failing.backup_project = "The backup folder can't be inside the project folder.";
    useProjectStore.setState({ activeChapterId: "c1" });
    await expect(restoreVersion(project, version)).rejects.toThrow("inside the project folder");
    expect(commands()).toEqual(["backup_project"]);
    expect(useProjectStore.getState().activeChapterId).toBe("c1");
  });
});

describe("takeVersion", () => {
  it("saves first, and remembers the trimmed author, Author when blank", async () => {
    expect(storedAuthor()).toBe("Author");
    editOpenChapter();
    await takeVersion(project, "  Draft two ", "  Ann ");
    expect(bridge.calls.map((call) => [call.cmd, call.args.description, call.args.author])).toEqual([
      ["save_chapter_content", undefined, undefined],
      ["create_version", "  Draft two ", "Ann"],
    ]);
    await takeVersion(project, "Three", "   ");
    expect(storedAuthor()).toBe("Author");
  });
});
