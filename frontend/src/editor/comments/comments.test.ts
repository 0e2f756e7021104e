// SPDX-License-Identifier: MIT
import { renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { loadComments, newComment, saveComments, serialiseComments, type ChapterComment } from "./comments";
import { useChapterComments } from "./useChapterComments";

const PROJECT = "/books/novel";
const STORED: ChapterComment = {
  id: "comment-1700000000000",
  chapterId: "ch1",
  text: "Tighten this",
  author: "You",
  timestamp: "2023-11-14T22:13:20.000Z",
  resolved: false,
};
const STORED_JSON =
  '[{"id":"comment-1700000000000","chapterId":"ch1","text":"Tighten this","author":"You",' +
  '"timestamp":"2023-11-14T22:13:20.000Z","resolved":false}]';

let bridge: FakeBridge;
let fileText: unknown;

function failing(message: string): never {
  throw new Error(message);
}

beforeEach(() => {
  window.localStorage.clear();
  fileText = "[]";
  bridge = installFakeBridge((cmd) => {
    if (cmd === "read_chapter_comments") return typeof fileText === "function" ? fileText() : fileText;
    return null;
  });
});

afterEach(() => bridge.uninstall());

const fileWrites = () =>
  bridge.calls.filter((call) => call.cmd === "save_chapter_comments").map((call) => call.args.commentsJson);

describe("the comment record", () => {
  it('is made unresolved by "You" with the creation time as its id', () => {
    expect(newComment("ch1", "Tighten this", new Date(1_700_000_000_000))).toEqual(STORED);
  });

  it("is stored as compact JSON with its keys in order", () => {
    const { resolved, text, ...rest } = STORED;
    const reordered = { resolved, text, ...rest };
    expect(serialiseComments([reordered])).toBe(STORED_JSON);
  });
});

describe("loading a chapter's comments", () => {
  const cases: [string, string, unknown, string | null, ChapterComment[]][] = [
    ["from the file", PROJECT, STORED_JSON, '[{"id":"local"}]', [STORED]],
    ["from local storage when the file holds none", PROJECT, "[]", STORED_JSON, [STORED]],
    ["from local storage when the file is empty", PROJECT, "", STORED_JSON, [STORED]],
    ["from local storage when the file is not JSON", PROJECT, "{oops", STORED_JSON, [STORED]],
    ["from local storage when the command fails", PROJECT, () => failing("denied"), STORED_JSON, [STORED]],
    ["from local storage without a project", "", STORED_JSON, STORED_JSON, [STORED]],
    ["as an empty list when both are unreadable", PROJECT, "{oops", "not json", []],
  ];
  for (const [name, projectPath, file, local, expected] of cases) {
    it(name, async () => {
      fileText = file;
      if (local !== null) window.localStorage.setItem("comments-ch1", local);
      expect(await loadComments(projectPath, "ch1")).toEqual(expected);
    });
  }
});

describe("saving a chapter's comments", () => {
  it("writes the file, and local storage instead when that fails or no project is open", async () => {
    await saveComments(PROJECT, "ch1", [STORED]);
    expect(fileWrites()).toEqual([STORED_JSON]);
    expect(window.localStorage.getItem("comments-ch1")).toBeNull();

    bridge.uninstall();
    bridge = installFakeBridge(() => failing("disk full"));
    await saveComments(PROJECT, "ch1", [STORED]);
    expect(window.localStorage.getItem("comments-ch1")).toBe(STORED_JSON);

    window.localStorage.clear();
    const calls = bridge.calls.length;
    await saveComments("", "ch2", []);
    expect(window.localStorage.getItem("comments-ch2")).toBe("[]");
    expect(bridge.calls.length).toBe(calls);
  });
});

describe("the open chapter's list", () => {
  it("moves a list found only in local storage into the chapter's file", async () => {
    window.localStorage.setItem("comments-ch1", STORED_JSON);
    const { result } = renderHook(() => useChapterComments(PROJECT, "ch1"));
    await waitFor(() => expect(result.current.comments).toEqual([STORED]));
    await waitFor(() => expect(fileWrites()).toEqual([STORED_JSON]));
  });

  it("does not replace an unreadable file with an empty list, and shows the next chapter's list", async () => {
    fileText = () => failing("unreadable");
    const { result, rerender } = renderHook(({ chapterId }) => useChapterComments(PROJECT, chapterId), {
      initialProps: { chapterId: "ch1" },
    });
    await waitFor(() => expect(bridge.calls.length).toBe(1));
    fileText = STORED_JSON;
    rerender({ chapterId: "ch2" });
    await waitFor(() => expect(result.current.comments).toEqual([STORED]));
    expect(fileWrites()).toEqual([STORED_JSON]);
    expect(bridge.calls.filter((call) => call.cmd === "save_chapter_comments")[0]?.args.chapterId).toBe(
      "ch2",
    );
  });
});
