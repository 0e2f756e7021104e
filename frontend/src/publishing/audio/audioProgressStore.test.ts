// SPDX-License-Identifier: MIT
import { describe, expect, it, vi } from "vitest";

import { createAudioProgressStore, type AudioMeta } from "./audioProgressStore";

/** A store over an in-memory preferences map; `failing` keys reject their reads. */
function storeOver(initial: Record<string, string> = {}, failing: string[] = []) {
  const preferences = new Map(Object.entries(initial));
  const store = createAudioProgressStore({
    get: (_project, _path, key) =>
      failing.includes(key)
        ? Promise.reject(new Error(`cannot read ${key}`))
        : Promise.resolve(preferences.get(key) ?? null),
    set: (_project, _path, key, value) => Promise.resolve(void preferences.set(key, value)),
  });
  return { preferences, store };
}

const meta = (chapterId: string, audioUrl = `https://audio/${chapterId}.mp3`): AudioMeta => ({
  chapterId,
  voiceId: "eve",
  voiceName: "Eve",
  audioUrl,
  generatedAt: "2026-01-01T00:00:00.000Z",
  charCount: 10,
});

describe("AudioProgressStore", () => {
  it("lists a new id once, even when it is saved again, and keeps each narration as JSON", async () => {
    const { preferences, store } = storeOver();
    await store.getState().saveAudio("p1", "/p", "c1", meta("c1"));
    await store.getState().saveAudio("p1", "/p", "c2", meta("c2"));
    await store.getState().saveAudio("p1", "/p", "c1", meta("c1", "https://audio/again.mp3"));
    expect(JSON.parse(preferences.get("audio_progress") ?? "")).toEqual(["c1", "c2"]);
    expect(JSON.parse(preferences.get("audio_meta_c1") ?? "").audioUrl).toBe("https://audio/again.mp3");
    expect(store.getState().getCompletedChapterIds()).toEqual(["c1", "c2"]);
    expect(store.getState().hasAudio("c1")).toBe(true);
  });

  it("removing writes an empty text and drops the id from the cache and the list", async () => {
    const { preferences, store } = storeOver();
    await store.getState().saveAudio("p1", "/p", "c1", meta("c1"));
    await store.getState().saveAudio("p1", "/p", "c2", meta("c2"));
    await store.getState().removeAudio("p1", "/p", "c1");
    expect(preferences.get("audio_meta_c1")).toBe("");
    expect(JSON.parse(preferences.get("audio_progress") ?? "")).toEqual(["c2"]);
    expect(store.getState().hasAudio("c1")).toBe(false);
    expect(await store.getState().getAudio("p1", "/p", "c1")).toBeNull();
  });

  it("loads the listed narrations, leaving out one that cannot be read or parsed", async () => {
    const { store } = storeOver(
      {
        audio_progress: JSON.stringify(["c1", "c2", "c3"]),
        audio_meta_c1: JSON.stringify(meta("c1")),
        audio_meta_c2: "{not json",
        audio_meta_c3: JSON.stringify(meta("c3")),
      },
      ["audio_meta_c3"],
    );
    await store.getState().loadAudioProgress("p1", "/p");
    expect(Object.keys(store.getState().audioCache)).toEqual(["c1"]);
    expect(store.getState().audioProgress).toEqual(["c1", "c2", "c3"]);
    expect(store.getState().isLoading).toBe(false);
  });

  it("logs a failed progress read and a failed save, and passes the save's failure on", async () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const { store } = storeOver({}, ["audio_progress"]);
    await store.getState().loadAudioProgress("p1", "/p");
    expect(log).toHaveBeenCalledWith("Failed to load audio progress:", expect.any(Error));
    const refusing = createAudioProgressStore({
      get: () => Promise.resolve(null),
      set: () => Promise.reject(new Error("database is locked")),
    });
    await expect(refusing.getState().saveAudio("p1", "/p", "c1", meta("c1"))).rejects.toThrow(
      "database is locked",
    );
    expect(log).toHaveBeenCalledWith("Failed to save audio:", expect.any(Error));
    expect(refusing.getState().hasAudio("c1")).toBe(false);
    log.mockRestore();
  });
});
