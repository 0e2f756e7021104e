// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import {
  dictionaryFileText,
  dictionaryKey,
  parseDictionaryFile,
  PersonalDictionary,
} from "./personalDictionary";

const CHANGED = "vorlith:personal-dictionary-changed";
let changes = 0;
const count = () => (changes += 1);

beforeEach(() => {
  window.localStorage.clear();
  changes = 0;
  window.addEventListener(CHANGED, count);
});

afterEach(() => window.removeEventListener(CHANGED, count));

const stored = (key: string): unknown => JSON.parse(window.localStorage.getItem(key) ?? "null");

describe("the stored dictionary", () => {
  it.each([
    ["p1", "en-GB", "personal_dict_p1_en-GB"],
    ["  p1 ", undefined, "personal_dict_p1_en-US"],
    ["", "en-AU", "personal_dict_default_en-AU"],
    [null, undefined, "personal_dict_default_en-US"],
    [undefined, undefined, "personal_dict_default_en-US"],
  ])("project %j and locale %j are kept under %s", (projectId, locale, key) => {
    expect(dictionaryKey(projectId, locale)).toBe(key);
  });

  it("keeps lower-case words in insertion order, lists them sorted and announces each change", () => {
    PersonalDictionary.add("Zara", "p1");
    PersonalDictionary.add("elf", "p1");
    PersonalDictionary.add("ZARA", "p1");
    expect(stored("personal_dict_p1_en-US")).toEqual(["zara", "elf"]);
    expect(PersonalDictionary.list("p1")).toEqual(["elf", "zara"]);
    PersonalDictionary.remove("Elf", "p1");
    PersonalDictionary.importWords([" Tolkien ", "", "   ", "zara"], "p1");
    expect(stored("personal_dict_p1_en-US")).toEqual(["zara", "tolkien"]);
    expect(changes).toBe(5);
    expect(PersonalDictionary.list("p1", "en-GB")).toEqual([]);
  });

  it("without a project uses the dictionary stored under the id default", () => {
    PersonalDictionary.add("Mira");
    expect(stored("personal_dict_default_en-US")).toEqual(["mira"]);
    expect(PersonalDictionary.list("")).toEqual(["mira"]);
  });

  it.each([["{broken"], ['{"words":["elf"]}']])(
    "stored text %s gives an empty list and a warning",
    (text) => {
      const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
      window.localStorage.setItem("personal_dict_p1_en-US", text);
      expect(PersonalDictionary.list("p1")).toEqual([]);
      expect(warn.mock.calls[0]?.[0]).toBe("Failed to load personal dictionary:");
    },
  );

  it("a failing write warns and still announces the change", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    PersonalDictionary.add("elf", "p1");
    expect(warn.mock.calls[0]?.[0]).toBe("Failed to save personal dictionary:");
    expect(changes).toBe(1);
  });
});

describe("dictionary files", () => {
  it.each([
    ["3\nZara/M\n# names\nTolkien\n", ["Zara", "Tolkien"]],
    ["  elf \r\n\r\nDwarf/SM \r\n", ["elf", "Dwarf"]],
    ["12ab\n/xy\n", ["12ab"]],
    ["7\n", []],
  ])("%j holds the words %j", (text, words) => {
    expect(parseDictionaryFile(text)).toEqual(words);
  });

  it.each([
    ["user.dic", "2\nelf\nzara\n"],
    ["WORDS.DIC", "2\nelf\nzara\n"],
    ["words.txt", "elf\nzara\n"],
  ])("the export to %s writes %j", (fileName, text) => {
    expect(dictionaryFileText(["elf", "zara"], fileName)).toBe(text);
  });
});
