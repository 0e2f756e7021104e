// SPDX-License-Identifier: MIT
// @vitest-environment node
// The worker's messages: each answered once with its id, in whatever order the work ends.
import { describe, expect, it } from "vitest";

import { loadNspell } from "./dictionaries";
import { serveMessage } from "./protocol";
import { ProviderRegistry } from "./providerRegistry";
import { SpellCheckEngine } from "./spellCheckEngine";
import type { SpellcheckAnswer, SpellcheckRequest } from "@/records/findings";

const SMALL_DICTIONARY = { aff: "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n", dic: "2\nthe\nreceive\n" };

/** An engine whose en-US dictionary arrives only when `release` is called. */
function gatedEngine() {
  let release = (): void => undefined;
  const arrived = new Promise<void>((resolve) => (release = resolve));
  const registry = new ProviderRegistry({
    "en-US": {
      dictionary: () => arrived.then(() => SMALL_DICTIONARY),
      checker: loadNspell,
      scripts: ["Latin"],
    },
  });
  return { engine: new SpellCheckEngine(registry), release };
}

describe("the protocol", () => {
  it("answers each kind with its own field and the request's id, any other kind as a check", async () => {
    const { engine, release } = gatedEngine();
    release();
    const requests: SpellcheckRequest[] = [
      { id: 4, kind: "suggest", word: "recieve", locale: "en-US" },
      { id: 5, kind: "check", text: "teh", locale: "en-US" },
      { id: 6, kind: "lint", text: "teh" },
    ];
    const answers = await Promise.all(requests.map((request) => serveMessage(engine, request)));
    expect(answers).toEqual([
      { id: 4, suggestions: ["receive"] },
      { id: 5, errors: [{ type: "spelling", word: "teh", start: 0, end: 3, suggestions: ["the"] }] },
      { id: 6, errors: [{ type: "spelling", word: "teh", start: 0, end: 3, suggestions: ["the"] }] },
    ]);
  });

  it("answers a later message first when it needs no dictionary, each with its id", async () => {
    const { engine, release } = gatedEngine();
    const arrivals: SpellcheckAnswer[] = [];
    const first = serveMessage(engine, { id: 1, kind: "check", text: "teh", locale: "en-US" }).then(
      (answer) => arrivals.push(answer),
    );
    const second = serveMessage(engine, { id: 2, kind: "check", text: "teh", locale: "fr-FR" }).then(
      (answer) => arrivals.push(answer),
    );
    await second;
    release();
    await first;
    expect(arrivals.map((answer) => answer.id)).toEqual([2, 1]);
    expect(arrivals).toEqual([
      { id: 2, errors: [] },
      { id: 1, errors: [expect.objectContaining({ word: "teh" })] },
    ]);
  });

  it("answers a failure with its id as text and stays usable", async () => {
    const { engine, release } = gatedEngine();
    release();
    const broken = [
      { id: 8, kind: "suggest", word: null },
      { id: 9, kind: "check", text: 42 },
    ] as unknown as SpellcheckRequest[];
    expect(await Promise.all(broken.map((request) => serveMessage(engine, request)))).toEqual([
      { id: 8, error: "TypeError: word must be a string, got object" },
      { id: 9, error: "TypeError: text must be a string, got number" },
    ]);
    expect(await serveMessage(engine, { id: 10, kind: "check", text: "teh" })).toMatchObject({
      id: 10,
      errors: [{ word: "teh" }],
    });
  });
});
