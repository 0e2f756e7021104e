// SPDX-License-Identifier: MIT
// @vitest-environment node
// A provider's life: one shared load, a failed load, the idle turn; its suggestions and their cache.
import { describe, expect, it, vi } from "vitest";

import { loadNspell } from "./dictionaries";
import {
  type Checker,
  LanguageProvider,
  type ProviderSources,
  SUGGESTION_CACHE_LIMIT,
} from "./languageProvider";
import { ProviderRegistry } from "./providerRegistry";
import { SpellCheckEngine } from "./spellCheckEngine";

const SMALL_DICTIONARY = { aff: "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n", dic: "3\nthe\nwhich\nwitch\n" };

/** Sources of a small real dictionary, counting the loads and the builds of the checker. */
function countingSources(dictionary: () => Promise<typeof SMALL_DICTIONARY> = async () => SMALL_DICTIONARY) {
  const counts = { dictionary: 0, checker: 0, builds: 0 };
  const sources: ProviderSources = {
    dictionary: () => {
      counts.dictionary += 1;
      return dictionary();
    },
    checker: async () => {
      counts.checker += 1;
      const build = await loadNspell();
      return (aff, dic): Checker => {
        counts.builds += 1;
        return build(aff, dic);
      };
    },
    scripts: ["Latin"],
  };
  return { sources, counts };
}

describe("loading", () => {
  it("concurrent first checks share one load and both get their findings", async () => {
    const { sources, counts } = countingSources();
    const engine = new SpellCheckEngine(new ProviderRegistry({ "en-GB": sources }));
    const answers = await Promise.all([engine.check("teh", "en-GB"), engine.check("the wich", "en-GB")]);
    expect(counts).toMatchObject({ dictionary: 1, checker: 1, builds: 1 });
    expect(answers.map((errors) => errors.map(({ word }) => word))).toEqual([["teh"], ["wich"]]);
  });

  it("a failed load is logged, then every word passes and only the table suggests", async () => {
    const cause = new Error("no such file");
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { sources } = countingSources(() => Promise.reject(cause));
    const engine = new SpellCheckEngine(new ProviderRegistry({ "en-US": sources }));
    expect(await engine.check("teh wrold qwxz")).toEqual([]);
    expect(logged).toHaveBeenCalledWith("Failed to load Hunspell dictionary:", cause);
    expect(await engine.getSuggestions("teh")).toEqual(["the"]);
    expect(await engine.getSuggestions("qwxz")).toEqual([]);
  });

  it("the checker is built only after the event loop took a turn", async () => {
    const { sources, counts } = countingSources();
    const provider = new LanguageProvider(sources);
    const loaded = provider.initialize();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(counts.builds).toBe(0);
    await loaded;
    expect(counts.builds).toBe(1);
  });
});

/** A loaded provider over a scripted checker that knows no word; `asked` lists its suggest calls. */
async function scriptedProvider(suggest: (word: string) => string[]) {
  const asked: string[] = [];
  const provider = new LanguageProvider({
    dictionary: async () => SMALL_DICTIONARY,
    checker: async () => () => ({
      correct: () => false,
      add: () => undefined,
      suggest: (word) => {
        asked.push(word);
        return suggest(word);
      },
    }),
    scripts: ["Latin"],
  });
  await provider.initialize();
  return { provider, asked };
}

describe("suggestions", () => {
  it("are cached per word, the cache emptied before a 502nd entry is stored", async () => {
    const { provider, asked } = await scriptedProvider((word) => [`${word}s`]);
    const word = (index: number): string => `word${index}`;
    const last = SUGGESTION_CACHE_LIMIT + 1;
    for (let index = 0; index < last; index += 1) provider.suggestions(word(index));
    expect(provider.suggestions(word(0))).toEqual(["word0s"]);
    expect(asked).toHaveLength(last);
    provider.suggestions(word(last));
    provider.suggestions(word(last));
    provider.suggestions(word(0));
    expect(asked.slice(last)).toEqual([word(last), word(0)]);
  });

  it("ask again in lower case when a word with capitals gets none", async () => {
    const { provider, asked } = await scriptedProvider((word) => (word === "thw" ? ["the", "thaw"] : []));
    expect(provider.suggestions("THW")).toEqual(["the", "thaw"]);
    expect(provider.suggestions("qq")).toEqual([]);
    expect(asked).toEqual(["THW", "thw", "qq"]);
  });

  it("are never asked of the checker for a word of a script the dictionary does not cover", async () => {
    const { provider, asked } = await scriptedProvider((word) => [`${word}s`]);
    expect(provider.suggestions("Привет")).toEqual([]);
    expect(provider.suggestions("東京")).toEqual([]);
    expect(provider.suggestions("Zürich")).toEqual(["Zürichs"]);
    expect(asked).toEqual(["Zürich"]);
  });

  it("put the table's corrections first without repeating them, eight at most", async () => {
    const { provider } = await scriptedProvider(() => [
      "Witch",
      "wick",
      "winch",
      "which",
      "wish",
      "with",
      "wit",
      "wig",
      "wicks",
      "win",
    ]);
    const suggestions = provider.suggestions("wich");
    expect(suggestions.slice(0, 2)).toEqual(["which", "witch"]);
    expect(suggestions).toHaveLength(8);
    const rest = suggestions.slice(2).map((word) => word.toLowerCase());
    expect(rest).not.toContain("which");
    expect(rest).not.toContain("witch");
  });
});
