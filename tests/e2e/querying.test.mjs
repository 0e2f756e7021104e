// SPDX-License-Identifier: MIT
// A writer's query materials through the devhost bridge: letters, synopses, pitches and comparable titles
// created, listed in their orders, updated field by field with their counts taken again, and deleted.

import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";

let devhost;
let project;

const native = (command, args) => workspace.native(devhost, command, args);
const at = () => ({ projectId: project.id, projectPath: project.path });
const path = () => ({ projectPath: project.path });
/** Lets the clock move on, so that the next record is the newer one. */
const later = () => new Promise((resolve) => setTimeout(resolve, 5));

before(async () => {
  devhost = await startDevhost();
  project = await native("create_project", {
    name: "Querying",
    path: join(devhost.home, "Querying"),
  });
});

after(async () => {
  await devhost?.stop();
});

describe("query materials through the bridge", () => {
  test("keeps query letters newest first and updates them field by field", async () => {
    const first = await native("create_query_letter", {
      ...at(),
      title: "First",
      content: "Dear agent,\nhello",
      hook: "A hook",
    });
    assert.equal(first.word_count, 3);
    assert.equal(first.created_at, first.updated_at);
    await later();
    const second = await native("create_query_letter", {
      ...at(),
      title: "Second",
      content: "x",
    });
    assert.deepEqual(
      (await native("get_query_letters", at())).map((letter) => letter.title),
      ["Second", "First"],
    );

    assert.equal(
      await native("update_query_letter", {
        letterId: first.id,
        ...path(),
        hook: "",
        genre: "Fantasy",
      }),
      null,
    );
    let [stored] = (await native("get_query_letters", at())).filter(
      (letter) => letter.id === first.id,
    );
    assert.equal(stored.hook, null);
    assert.equal(stored.genre, "Fantasy");
    assert.equal(stored.word_count, 3);
    await native("update_query_letter", {
      letterId: first.id,
      ...path(),
      content: "one two three four five",
    });
    [stored] = (await native("get_query_letters", at())).filter(
      (letter) => letter.id === first.id,
    );
    assert.equal(stored.word_count, 5);
    assert.equal(stored.genre, "Fantasy");

    await native("delete_query_letter", { letterId: second.id, ...path() });
    assert.deepEqual(
      (await native("get_query_letters", at())).map((letter) => letter.id),
      [first.id],
    );
  });

  test("groups synopses and pitches by type and puts primary comparable titles first", async () => {
    for (const synopsisType of ["short", "Long", "short"]) {
      await native("create_synopsis", {
        ...at(),
        title: synopsisType,
        synopsisType,
        content: "a b",
      });
      await later();
    }
    assert.deepEqual(
      (await native("get_synopses", at())).map(
        (synopsis) => synopsis.synopsis_type,
      ),
      ["Long", "short", "short"],
    );

    const plain = await native("create_pitch", {
      ...at(),
      pitchType: "logline",
      content: "héllo",
    });
    await later();
    const favourite = await native("create_pitch", {
      ...at(),
      pitchType: "logline",
      content: "x",
    });
    assert.equal(plain.character_count, 5);
    await native("update_pitch", {
      pitchId: plain.id,
      ...path(),
      notes: "keep?",
    });
    await native("update_pitch", {
      pitchId: favourite.id,
      ...path(),
      isFavorite: true,
      content: null,
      notes: null,
    });
    const pitches = await native("get_pitches", at());
    assert.deepEqual(
      pitches.map((pitch) => [pitch.id, pitch.is_favorite]),
      [
        [favourite.id, true],
        [plain.id, false],
      ],
    );
    assert.equal(pitches[1].notes, "keep?");

    const comp = await native("create_comp_title", {
      ...at(),
      title: "Older",
      author: "A",
      publicationYear: 2001,
    });
    await later();
    await native("create_comp_title", { ...at(), title: "Newer", author: "B" });
    await native("update_comp_title", {
      compId: comp.id,
      ...path(),
      isPrimary: true,
    });
    const comps = await native("get_comp_titles", at());
    assert.deepEqual(
      comps.map((title) => [
        title.title,
        title.is_primary,
        title.publication_year,
      ]),
      [
        ["Older", true, null],
        ["Newer", false, null],
      ],
    );
    await native("delete_comp_title", { compId: comp.id, ...path() });
    assert.equal((await native("get_comp_titles", at())).length, 1);
  });
});
