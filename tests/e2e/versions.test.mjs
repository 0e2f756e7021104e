// SPDX-License-Identifier: MIT
// A writer's history through the devhost bridge: numbered versions taken, listed, read, deleted and restored
// behind the safety version, and a chapter revision put back with the replaced text kept.

import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { startDevhost } from "./devhost.mjs";
import * as workspace from "./workspace.mjs";

let devhost;
let project;

const native = (command, args) => workspace.native(devhost, command, args);
const at = () => ({ projectId: project.id, projectPath: project.path });

async function chapterTexts() {
  const chapters = await native("get_chapters", at());
  return Promise.all(
    chapters.map((chapter) =>
      native("read_chapter_content", {
        projectPath: project.path,
        filePath: chapter.file_path,
      }),
    ),
  );
}

async function save(chapterId, content) {
  await native("save_chapter_content", {
    chapterId,
    projectPath: project.path,
    content,
  });
}

before(async () => {
  devhost = await startDevhost();
  project = await native("create_project", {
    name: "History",
    path: join(devhost.home, "History"),
  });
});

after(async () => {
  await devhost?.stop();
});

describe("versions and revisions through the bridge", () => {
  test("takes, lists, reads, deletes and restores versions", async () => {
    const chapter = await native("create_chapter", {
      ...at(),
      title: "One",
      parentId: null,
    });
    await save(chapter.id, "# One\n\nfirst draft");
    const taken = [];
    for (const description of ["first", "second", "third"]) {
      taken.push(
        await native("create_version", { ...at(), description, author: "Ann" }),
      );
    }
    assert.deepEqual(
      taken.map((version) => version.version_number),
      [1, 2, 3],
    );
    const listed = await native("get_versions", at());
    assert.deepEqual(
      listed.map((summary) => [
        summary.version_number,
        summary.total_chapters,
        summary.total_words,
      ]),
      [
        [3, 1, 3],
        [2, 1, 3],
        [1, 1, 3],
      ],
    );
    const fetched = await native("get_version_by_id", {
      versionId: taken[0].id,
      projectPath: project.path,
    });
    assert.equal(fetched.snapshot_data, taken[0].snapshot_data);
    assert.equal(
      await native("delete_version", {
        versionId: taken[2].id,
        projectPath: project.path,
      }),
      null,
    );
    assert.equal((await native("get_latest_version", at())).version_number, 2);
    await assert.rejects(
      native("get_version_by_id", {
        versionId: taken[2].id,
        projectPath: project.path,
      }),
      /Query returned no rows/,
    );

    await save(chapter.id, "# One\n\nrewritten");
    const ids = await native("restore_version", {
      versionId: taken[0].id,
      ...at(),
    });
    assert.equal(ids.length, 1);
    assert.deepEqual(await chapterTexts(), ["# One\n\nfirst draft"]);
    const safety = (await native("get_versions", at()))[0];
    assert.equal(safety.description, "Auto-snapshot before restoring v1");
    assert.equal(safety.author, "System");
    await native("restore_version", { versionId: safety.id, ...at() });
    assert.deepEqual(await chapterTexts(), ["# One\n\nrewritten"]);
  });

  test("restores a revision and keeps the text it replaces", async () => {
    const [chapter] = await native("get_chapters", at());
    await save(chapter.id, "# One\n\nnewest words");
    const [older] = await native("get_revisions", {
      ...at(),
      chapterId: chapter.id,
      limit: 1,
    });
    const text = (
      await native("get_revision_content", {
        revisionId: older.id,
        projectPath: project.path,
      })
    ).content_snapshot;
    assert.equal(
      await native("restore_revision", {
        revisionId: older.id,
        projectPath: project.path,
      }),
      null,
    );
    assert.deepEqual(await chapterTexts(), [text]);
    const [kept] = await native("get_revisions", {
      ...at(),
      chapterId: chapter.id,
      limit: 1,
    });
    assert.equal(kept.change_description, "Before restoring revision");
    const keptText = await native("get_revision_content", {
      revisionId: kept.id,
      projectPath: project.path,
    });
    assert.equal(keptText.content_snapshot, "# One\n\nnewest words");
  });
});
