// SPDX-License-Identifier: MIT
import { describe, expect, it, vi } from "vitest";

import { createTranslationStore, type TranslationMeta } from "./translationStore";

/** A store over an in-memory preferences map; `failing` keys reject their reads. */
function storeOver(initial: Record<string, string> = {}, failing: string[] = []) {
  const preferences = new Map(Object.entries(initial));
  const read = vi.fn((_project: string, _path: string, key: string) =>
    failing.includes(key)
      ? Promise.reject(new Error(`cannot read ${key}`))
      : Promise.resolve(preferences.get(key) ?? null),
  );
  const store = createTranslationStore({
    get: read,
    set: (_project, _path, key, value) => Promise.resolve(void preferences.set(key, value)),
  });
  return { preferences, read, store };
}

const metaOf = (preferences: Map<string, string>, key: string) =>
  JSON.parse(preferences.get(key) ?? "null") as TranslationMeta;

describe("TranslationStore", () => {
  it("lists an id once per language when saved again, replacing its text and facts", async () => {
    const { preferences, store } = storeOver();
    await store.getState().saveTranslation("p", "/p", "c1", "es", "Primera versión", 7);
    await store.getState().saveTranslation("p", "/p", "c1", "es", "Segunda versión");
    await store.getState().saveTranslation("p", "/p", "c1", "fr", "Version française");

    expect(JSON.parse(preferences.get("translation_progress") ?? "")).toEqual({ es: ["c1"], fr: ["c1"] });
    expect(preferences.get("translation_es_c1")).toBe("Segunda versión");
    expect(metaOf(preferences, "translation_meta_es_c1")).toMatchObject({
      chapterId: "c1",
      langCode: "es",
      wordCount: 2,
    });
    expect(store.getState().hasTranslation("c1", "fr")).toBe(true);
    expect(store.getState().hasTranslation("c1", "de")).toBe(false);
    expect(store.getState().getTranslatedChapterIds("es")).toEqual(["c1"]);
  });

  it("counts words at runs of whitespace when no count is given", async () => {
    const { preferences, store } = storeOver();
    await store.getState().saveTranslation("p", "/p", "c1", "es", "  uno\n\ndos\t tres  ");
    await store.getState().saveTranslation("p", "/p", "c2", "es", "");
    expect(metaOf(preferences, "translation_meta_es_c1").wordCount).toBe(3);
    expect(metaOf(preferences, "translation_meta_es_c2").wordCount).toBe(0);
  });

  it("starts each load from an empty map, so another project's progress is not counted", async () => {
    const first = { translation_progress: JSON.stringify({ es: ["c1", "s1"] }) };
    const { store, preferences } = storeOver(first);
    await store.getState().loadTranslationProgress("p", "/p");
    expect(store.getState().translationProgress).toEqual({ es: ["c1", "s1"] });

    preferences.delete("translation_progress");
    await store.getState().loadTranslationProgress("q", "/q");
    expect(store.getState().translationProgress).toEqual({});
    expect(store.getState().isLoading).toBe(false);
  });

  it("reads a translation once and caches it; an unreadable one gives null", async () => {
    const { read, store } = storeOver({ translation_es_c1: "Hola" }, ["translation_es_c2"]);
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(await store.getState().getTranslation("p", "/p", "c1", "es")).toBe("Hola");
    expect(await store.getState().getTranslation("p", "/p", "c1", "es")).toBe("Hola");
    expect(read.mock.calls.filter((call) => call[2] === "translation_es_c1")).toHaveLength(1);
    expect(await store.getState().getTranslation("p", "/p", "c2", "es")).toBeNull();
    expect(error).toHaveBeenCalledWith("Failed to load translation:", expect.any(Error));
    error.mockRestore();
  });
});
