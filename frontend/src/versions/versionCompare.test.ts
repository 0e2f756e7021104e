// SPDX-License-Identifier: MIT
import { afterEach, describe, expect, it } from "vitest";

import type { VersionSummary } from "@/api/records";
import { useEditorStore } from "@/stores/editorStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aChapter, aProject } from "../../tests/helpers/records";
import {
  compareEntries,
  firstChangedEntry,
  loadSide,
  orderPair,
  type ChapterSnapshot,
} from "./versionCompare";
import { textDifference } from "./textDifference";

const chapter = (chapter_id: string, order_index: number, content: string): ChapterSnapshot => ({
  chapter_id,
  title: `Title ${chapter_id}`,
  order_index,
  content,
});

const version = (version_number: number) => ({ id: `v${version_number}`, version_number }) as VersionSummary;

let bridge: FakeBridge | undefined;
afterEach(() => bridge?.uninstall());

describe("compareEntries", () => {
  it("marks added, removed, changed and unchanged chapters and sorts them by order index", () => {
    const older = [
      chapter("gone", 1, "old words"),
      chapter("same", 0, "kept"),
      chapter("edit", 2, "one two"),
    ];
    const newer = [
      chapter("edit", 3, "one two three four"),
      chapter("new", 2, "fresh"),
      chapter("same", 0, "kept"),
    ];
    const entries = compareEntries(older, newer);
    expect(entries.map((entry) => [entry.id, entry.status, entry.wordDifference])).toEqual([
      ["same", "unchanged", 0],
      ["gone", "removed", -2],
      ["new", "added", 1],
      ["edit", "changed", 2],
    ]);
    const added = entries.find((entry) => entry.id === "new");
    expect([added?.before, added?.after]).toEqual(["", "fresh"]);
    expect(firstChangedEntry(entries)?.id).toBe("gone");
    expect(firstChangedEntry(compareEntries([chapter("a", 0, "x")], [chapter("a", 0, "x")]))).toBeNull();
  });

  it("keeps the order of chapters with the same index", () => {
    const newer = [chapter("b", 0, "x"), chapter("a", 0, "y")];
    expect(compareEntries([], newer).map((entry) => entry.id)).toEqual(["b", "a"]);
  });
});

describe("orderPair", () => {
  it("puts the older side first, the current draft newest", () => {
    expect(orderPair("current", version(1))).toEqual([version(1), "current"]);
    expect(orderPair(version(5), version(2))).toEqual([version(2), version(5)]);
  });
});

describe("textDifference", () => {
  it("cleans the character difference up to whole words", () => {
    const runs = textDifference("The mouse sat.", "The sofas sat.");
    expect(runs).toEqual([
      { kind: "equal", text: "The " },
      { kind: "delete", text: "mouse" },
      { kind: "insert", text: "sofas" },
      { kind: "equal", text: " sat." },
    ]);
    expect(textDifference("The mouse sat.", "The sofas sat.", false).length).toBeGreaterThan(runs.length);
  });
});

describe("loadSide", () => {
  it("saves pending edits before reading the draft, and an unreadable chapter reads empty", async () => {
    bridge = installFakeBridge((cmd, args) => {
      if (cmd === "get_chapters") return [aChapter({ id: "a" }), aChapter({ id: "b", order_index: 1 })];
      if (cmd === "read_chapter_content") {
        if (args.filePath === "chapters/b.md") throw new Error("gone");
        return "# A\n\ntext";
      }
      return null;
    });
    const editor = useEditorStore.getState();
    editor.setLoadedContent("# A\n\n", "a");
    editor.setSaveTarget({ id: "a", projectPath: aProject().path, isScene: false });
    editor.setContent("# A\n\ntext");
    const side = await loadSide("current", aProject());
    expect(bridge.calls.map((call) => call.cmd)).toEqual([
      "save_chapter_content",
      "get_chapters",
      "read_chapter_content",
      "read_chapter_content",
    ]);
    expect(side.map((item) => [item.chapter_id, item.content])).toEqual([
      ["a", "# A\n\ntext"],
      ["b", ""],
    ]);
    editor.cancelAutosave();
  });

  it("reads a version's snapshot chapters, none when it holds none", async () => {
    const snapshots: Record<string, string> = {
      v1: JSON.stringify({ chapters: [chapter("a", 0, "x")], project_metadata: "" }),
      v2: JSON.stringify({ project_metadata: "" }),
    };
    bridge = installFakeBridge((cmd, args) =>
      cmd === "get_version_by_id" ? { snapshot_data: snapshots[String(args.versionId)] } : null,
    );
    expect(await loadSide(version(1), aProject())).toEqual([chapter("a", 0, "x")]);
    expect(await loadSide(version(2), aProject())).toEqual([]);
  });
});
