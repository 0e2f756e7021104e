// SPDX-License-Identifier: MIT
import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import type { Project } from "@/api/records";
import { useChatStore } from "@/stores/chatStore";
import { usePlanningStore, type PlanningCharacter } from "@/stores/planningStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { completionNames, extractVocabularyWords, storyNames } from "./storyVocabulary";
import { useStoryNames } from "./useStoryNames";

describe("story vocabulary", () => {
  it.each([
    ["**Dialect:** aye, ken, wee-bairn", ["aye", "ken", "wee-bairn"]],
    ["Glossary — Elvish terms", ["Elvish", "terms"]],
    [
      "> - **Invented words** – glimmerstone, O’dwyn\n* speech patterns: Och aye",
      ["glimmerstone", "O’dwyn", "Och", "aye"],
    ],
    ["## SLANG - nae\nVocabulary:\ttoff, nae", ["nae", "toff"]],
    ["The dialect: none here\nSubterms: no\nTerms and words: no", []],
  ])("%j lists %j", (text, words) => {
    expect(extractVocabularyWords(text)).toEqual(words);
  });
});

describe("story names", () => {
  it.each([
    ["# Zara's **map** of [Vell](x) and Élodie", [], ["Vell", "Zara"]],
    ["Zoë met Anna’s cousin; McDonald and AB are no names", [], ["Anna", "Zoë"]],
    ["", ["Anna-Maria O'Neil", "the Old Keep", "Ox"], ["Anna-Maria", "Keep", "O'Neil", "Old"]],
    ["Ødegaard", ["Ødegaard", "Zed"], ["Zed", "Ødegaard"]],
  ])("%j with the records %j gives %j", (bible, records, names) => {
    expect(storyNames(bible, records)).toEqual(names);
  });

  it("completion names have four characters or more and are no stop words", () => {
    expect(completionNames(["Zara", "Vell", "Mira", "Chapter", "Bob", "Zara", "Ødegaard", "When"])).toEqual([
      "Mira",
      "Vell",
      "Zara",
      "Ødegaard",
    ]);
  });
});

describe("useStoryNames", () => {
  const novel = aProject();
  const other = aProject({ id: "p2", name: "Other", path: "/books/other.manuscript" });
  let bridge: FakeBridge;
  const waiting: Record<string, (names: unknown) => void> = {};

  beforeEach(() => {
    bridge = installFakeBridge((cmd, args) => {
      if (cmd === "get_locations") throw new Error("no such table");
      if (cmd !== "get_characters") return [{ name: `Item ${String(args.projectId)}` }];
      return new Promise((resolve) => (waiting[String(args.projectId)] = resolve));
    });
    useChatStore.setState({ storyBible: "Captain Vell sails." });
    useProjectStore.setState({ currentProject: null });
  });

  afterEach(() => {
    bridge.uninstall();
    usePlanningStore.setState({ characters: [] });
  });

  const open = (project: Project | null) => act(() => useProjectStore.setState({ currentProject: project }));

  it("joins the story bible, the fetched lists and the held names, and drops an earlier project's answer", async () => {
    const { result } = renderHook(() => useStoryNames());
    expect(result.current).toEqual(["Captain", "Vell"]);

    await open(novel);
    await waitFor(() => expect(waiting.p1).toBeDefined());
    await open(other);
    await waitFor(() => expect(waiting.p2).toBeDefined());
    await act(async () => waiting.p2?.([{ name: "Mira Other" }]));
    const expected = ["Captain", "Item", "Mira", "Other", "Vell"];
    await waitFor(() => expect(result.current).toEqual(expected));
    await act(async () => waiting.p1?.([{ name: "Zara Novel" }]));
    expect(result.current).toEqual(expected);

    await act(async () =>
      usePlanningStore.setState({ characters: [{ name: "Ilse Brand" } as PlanningCharacter] }),
    );
    expect(result.current).toEqual(["Brand", "Captain", "Ilse", "Item", "Mira", "Other", "Vell"]);

    await open(null);
    expect(result.current).toEqual(["Brand", "Captain", "Ilse", "Vell"]);
  });
});
