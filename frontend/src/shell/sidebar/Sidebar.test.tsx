// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { Chapter } from "@/api/records";
import "@/i18n";
import { useProjectStore } from "@/stores/projectStore";
import type { WorkspaceTab } from "@/stores/workspaceStore";

import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { aChapter, aProject } from "../../../tests/helpers/records";
import { movedChapterIds } from "./ChaptersPanel";
import { chapterResults, findMatches } from "./manuscriptSearch";
import { SEARCH_DELAY_MS } from "./SearchPanel";
import { resizedWidth, Sidebar } from "./Sidebar";

const novel = aProject();

function chapter(id: string, title: string, order: number): Chapter {
  return aChapter({ id, title, order_index: order, word_count: order * 100 });
}

const arrival = chapter("a", "Arrival", 0);
const chapters = [arrival, chapter("b", "Storm", 1), chapter("c", "Landfall", 2)];
const files: Record<string, string> = {
  "chapters/a.md": "# Arrival\n\nThe Harbour was quiet; the harbourmaster slept.",
  "chapters/b.md": "# Storm\n\nNo harbour in sight.",
  "chapters/c.md": "# Landfall\n\nSand.",
};

describe("moving a dropped chapter", () => {
  const ids = ["a", "b", "c"];
  it.each([
    ["a", "c", ["b", "c", "a"]],
    ["c", "a", ["c", "a", "b"]],
    ["b", "c", ["a", "c", "b"]],
    ["a", "a", null],
    ["a", null, null],
  ])("%s dropped on %s gives %j", (active, over, expected) => {
    expect(movedChapterIds(ids, active, over)).toEqual(expected);
  });
});

describe("the plain-text search", () => {
  it.each([
    ["Harbour", false, 2],
    ["Harbour", true, 1],
    ["aa", false, 1],
    ["", false, 0],
  ])("%j (case sensitive: %s) is found %i times", (query, caseSensitive, count) => {
    const text = query === "aa" ? "aaa" : (files["chapters/a.md"] ?? "");
    expect(findMatches(text, query, caseSensitive)).toHaveLength(count);
  });

  it("gives up to 50 characters of the stored text on each side", () => {
    const text = `${"x".repeat(60)}**Needle**${"y".repeat(60)}`;
    const [result] = chapterResults(arrival, text, "needle", false);
    expect(result).toEqual({
      chapterId: "a",
      chapterTitle: "Arrival",
      before: `${"x".repeat(48)}**`,
      match: "Needle",
      after: `**${"y".repeat(48)}`,
    });
  });

  it("maps matches back to the stored text when lower-casing changes lengths", () => {
    const [result] = chapterResults(arrival, "İİ Harbour lights", "harbour", false);
    expect(result).toMatchObject({ before: "İİ ", match: "Harbour", after: " lights" });
  });
});

describe("resizing the panel", () => {
  it.each([
    [256, 200, 200],
    [256, 500, 500],
    [256, 501, 256],
    [300, 199, 300],
  ])("from %i, a pointer at %i gives %i", (current, candidate, expected) => {
    expect(resizedWidth(current, candidate)).toBe(expected);
  });
});

describe("the sidebar", () => {
  let bridge: FakeBridge;
  let askAnswer: boolean;
  const onTabChange = vi.fn();
  const onPlanningViewChange = vi.fn();

  function calls(cmd: string) {
    return bridge.calls.filter((call) => call.cmd === cmd);
  }

  function renderSidebar(activeTab: WorkspaceTab = "chapters") {
    return render(
      <Sidebar
        activeTab={activeTab}
        onTabChange={onTabChange}
        planningView="magic-scaffold"
        onPlanningViewChange={onPlanningViewChange}
        queryView="query-letter"
        onQueryViewChange={vi.fn()}
        publishingView="cover-designer"
        onPublishingViewChange={vi.fn()}
      />,
    );
  }

  function rowOf(title: string): HTMLElement {
    const row = screen.getByText(title).closest<HTMLElement>("[data-chapter-id]");
    if (!row) throw new Error(`no row for ${title}`);
    return row;
  }

  beforeEach(() => {
    askAnswer = true;
    bridge = installFakeBridge((cmd, args) => {
      if (cmd === "plugin:dialog|message") return askAnswer ? "Yes" : "No";
      if (cmd === "read_chapter_content") return files[String(args.filePath)];
      if (cmd === "get_scenes") return [];
      if (cmd === "create_chapter") return chapter("d", String(args.title).trim(), 3);
      return null;
    });
    useProjectStore.setState({
      currentProject: novel,
      chapters,
      scenes: {},
      activeChapterId: null,
      activeSceneId: null,
    });
  });

  afterEach(() => {
    vi.useRealTimers();
    bridge.uninstall();
  });

  it("lists the chapters in order with their word counts and the project's name", () => {
    renderSidebar();
    const titles = [...document.querySelectorAll("[data-chapter-title]")].map((title) => title.textContent);
    expect(titles).toEqual(["Arrival", "Storm", "Landfall"]);
    expect(within(rowOf("Landfall")).getByText("200 words")).toBeTruthy();
    expect(screen.getByText("3 chapters")).toBeTruthy();
    expect(screen.getByTestId("chapters-panel").querySelector("footer")?.textContent).toBe("Novel");
  });

  it("deleting the active chapter asks first and leaves no chapter active", async () => {
    useProjectStore.setState({ activeChapterId: "b" });
    renderSidebar();
    askAnswer = false;
    await act(async () => within(rowOf("Storm")).getByTitle("Delete chapter?").click());
    expect(calls("delete_chapter")).toEqual([]);
    askAnswer = true;
    await act(async () => within(rowOf("Storm")).getByTitle("Delete chapter?").click());
    await vi.waitFor(() => expect(screen.queryByText("Storm")).toBeNull());
    expect(calls("plugin:dialog|message")[1]?.args.message).toBe('Delete "Storm"?');
    expect(useProjectStore.getState().activeChapterId).toBeNull();
  });

  it("delete all removes every chapter one after the other after its question", async () => {
    renderSidebar();
    await act(async () => screen.getByTitle("Delete all chapters").click());
    await vi.waitFor(() => expect(calls("delete_chapter")).toHaveLength(3));
    expect(calls("plugin:dialog|message")[0]?.args.message).toBe(
      "Delete all 3 chapters? This cannot be undone.",
    );
    expect(calls("delete_chapter").map((call) => call.args.chapterId)).toEqual(["a", "b", "c"]);
    expect((screen.getByTitle("Delete all chapters") as HTMLButtonElement).disabled).toBe(true);
  });

  it("choosing None removes the colour and closes the picker", async () => {
    useProjectStore.setState({ chapters: [{ ...arrival, color: "#ef4444" }] });
    renderSidebar();
    await act(async () => screen.getByTitle("Set color").click());
    await act(async () => screen.getByText("None").click());
    expect(calls("update_chapter_color")[0]?.json).toBe(
      JSON.stringify({ chapterId: "a", projectPath: novel.path, color: null }),
    );
    expect(screen.queryByText("None")).toBeNull();
    expect(calls("plugin:dialog|message")).toEqual([]);
    expect(useProjectStore.getState().activeChapterId).toBeNull();
  });

  it("a new chapter of white space only is not created; a titled one is", async () => {
    renderSidebar();
    await act(async () => screen.getByTitle("New Chapter").click());
    const field = screen.getByPlaceholderText("Chapter title...");
    fireEvent.change(field, { target: { value: "  " } });
    await act(async () => fireEvent.submit(field));
    expect(calls("create_chapter")).toEqual([]);
    fireEvent.change(field, { target: { value: " Epilogue" } });
    await act(async () => fireEvent.submit(field));
    await vi.waitFor(() => expect(screen.queryByPlaceholderText("Chapter title...")).toBeNull());
    expect(calls("create_chapter")[0]?.args.title).toBe(" Epilogue");
    expect(screen.getByText("Epilogue")).toBeTruthy();
  });

  it("expanding a chapter loads its scenes the first time only", async () => {
    renderSidebar();
    await act(async () => within(rowOf("Storm")).getByTitle("Show scenes").click());
    await act(async () => within(rowOf("Storm")).getByTitle("Hide scenes").click());
    await act(async () => within(rowOf("Storm")).getByTitle("Show scenes").click());
    expect(calls("get_scenes").map((call) => call.json)).toEqual([
      JSON.stringify({ chapterId: "b", projectPath: novel.path }),
    ]);
    expect(within(rowOf("Storm")).getByText("Add Scene")).toBeTruthy();
  });

  it("the search tab searches 300 ms after the last change and opens a result's chapter", async () => {
    vi.useFakeTimers();
    renderSidebar("search");
    const field = screen.getByPlaceholderText("Search for text...");
    /** Makes a change and lets the search run. */
    const search = async (change: () => void) => {
      change();
      await act(() => vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS));
    };
    fireEvent.change(field, { target: { value: "harb" } });
    await act(() => vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS - 1));
    fireEvent.change(field, { target: { value: "harbour" } });
    await act(() => vi.advanceTimersByTimeAsync(SEARCH_DELAY_MS - 1));
    expect(calls("read_chapter_content")).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(screen.getByText("3 result(s)")).toBeTruthy();
    expect(calls("read_chapter_content").map((call) => call.args.filePath)).toEqual([
      "chapters/a.md",
      "chapters/b.md",
      "chapters/c.md",
    ]);
    await search(() => screen.getByLabelText("Case sensitive").click());
    expect(screen.getByText("2 result(s)")).toBeTruthy();
    await search(() => fireEvent.change(field, { target: { value: "HARBOUR" } }));
    expect(screen.getByText("No results found")).toBeTruthy();
    await search(() => screen.getByLabelText("Case sensitive").click());
    expect(screen.getByText("3 result(s)")).toBeTruthy();
    await act(async () => screen.getByText("Storm").closest("button")?.click());
    expect(useProjectStore.getState().activeChapterId).toBe("b");
    fireEvent.change(field, { target: { value: " " } });
    expect(screen.getByText("Enter a search term to find text across all chapters")).toBeTruthy();
    vi.useRealTimers();
  });

  it("a tool tab lists its tools and passes the chosen id on", async () => {
    renderSidebar("planning");
    expect(screen.getByText("8 tools")).toBeTruthy();
    const tool = (label: string) => screen.getByText(label).closest("button");
    expect(tool("Magic Scaffold")?.getAttribute("aria-pressed")).toBe("true");
    await act(async () => tool("Mind Map")?.click());
    expect(onPlanningViewChange).toHaveBeenCalledWith("mindmap");
    await act(async () => screen.getByTitle("Search").click());
    expect(onTabChange).toHaveBeenCalledWith("search");
    await act(async () => screen.getByTitle("Query Tools").click());
    expect(onTabChange).toHaveBeenCalledWith("query");
  });

  it("without an open project every tab says so", () => {
    useProjectStore.setState({ currentProject: null });
    renderSidebar("search");
    expect(screen.getByText("No project opened")).toBeTruthy();
  });
});
