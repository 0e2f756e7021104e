// SPDX-License-Identifier: MIT
// The offline grammar check through the devhost, as the interface calls it: findings in UTF-16 offsets, the
// four dialects' spellings, and the golden chapter answered with exactly its fixture's findings.

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { root, startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";

let devhost;

const check = (text, locale, disabledRules = null) =>
  workspace.native(devhost, "vesker_check", { text, locale, disabledRules });

const fixtures = join(root, "tests", "fixtures", "grammar");

describe("vesker_check through the devhost", () => {
  before(async () => {
    devhost = await startDevhost();
  });

  after(async () => {
    await devhost?.stop();
  });

  test("answers the decade, doubled comma and open bracket, each shifted by an emoji in front", async () => {
    const text = "It was the 1990's,, wasn't it (really.";
    const plain = await check(text, "en-US");
    assert.deepEqual(
      plain.map(({ ruleId, start, end, text: flagged, suggestions }) => [ruleId, start, end, flagged, suggestions]),
      [
        ["DecadeApostrophe", 11, 17, "1990's", ["1990s"]],
        ["DoublePunctuation", 17, 19, ",,", [","]],
        ["UnbalancedBrackets", 30, 31, "(", []],
      ],
    );
    const shifted = await check(`\u{1F600}${text}`, "en-US");
    assert.deepEqual(
      shifted.map(({ start, end }) => [start, end]),
      plain.map(({ start, end }) => [start + 2, end + 2]),
    );
  });

  test("checks each dialect's spelling", async () => {
    const spelling = async (text, locale) =>
      (await check(text, locale))
        .filter(({ ruleId }) => ruleId === "DialectSpelling")
        .map(({ text: flagged, suggestions }) => `${flagged} -> ${suggestions[0]}`);
    assert.deepEqual(await spelling("The color faded.", "en-GB"), ["color -> colour"]);
    assert.deepEqual(await spelling("I realize it.", "en-GB"), []);
    assert.deepEqual(await spelling("I realize it.", "en-AU"), ["realize -> realise"]);
    assert.deepEqual(await spelling("I learnt it.", "en-US"), ["learnt -> learned"]);
    assert.deepEqual(await spelling("The color and the colour.", "en-CA"), []);
    assert.deepEqual(await spelling("The colour faded.", "en-NZ"), ["colour -> color"]);
  });

  test("answers the golden chapter with exactly the fixture's findings", async () => {
    const text = readFileSync(join(fixtures, "golden_chapter.txt"), "utf8");
    const expected = JSON.parse(readFileSync(join(fixtures, "golden_chapter.expected.json"), "utf8"));
    const found = await check(text, "en-US", []);
    assert.deepEqual(
      found.map(({ ruleId, start, end, suggestions }) => [ruleId, start, end, suggestions[0] ?? null]),
      expected,
    );
  });
});
