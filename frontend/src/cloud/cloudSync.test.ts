// SPDX-License-Identifier: MIT
// Cloud sync through the real service client against the cloud-projects fake on 127.0.0.1, with the local
// projects played behind the fake bridge.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";

import { useSessionStore } from "@/auth/session";
import { installFakeLocalProjects, type FakeLocalProjects } from "../../tests/helpers/fakeLocalProjects";
import { aUser } from "../../tests/helpers/records";
import {
  cloudProjects,
  startCloudProjects,
  type CloudProjects,
} from "../../../tests/e2e/fakes/cloudProjects.mjs";

import { CloudSyncClient, type SyncConflict } from "./cloudSyncClient";
import { useCloudSyncStore } from "./cloudSyncStore";
import { instantOf, readProjectPair } from "./syncPairs";

const PATH = "/books/harbour.manuscript";
const TEN_MINUTES_MS = 10 * 60 * 1000;

let cloud: CloudProjects;
let server: { url: string; close: () => Promise<void> };
let local: FakeLocalProjects;

beforeAll(async () => {
  cloud = cloudProjects();
  server = await startCloudProjects(cloud);
});

afterAll(() => server.close());

beforeEach(() => {
  (globalThis as { __VORLITH_SERVICE_URL__?: string }).__VORLITH_SERVICE_URL__ = server.url;
  useSessionStore.setState({ user: aUser(), token: "tok-writer", loading: false });
  useCloudSyncStore.setState({ syncedProjects: {}, conflicts: [], error: null, cloudProjects: [] });
  cloud.projects.clear();
  cloud.state.clockOffsetMs = 0;
  cloud.failRequest(0);
  window.localStorage.clear();
  local = installFakeLocalProjects();
});

afterEach(() => local.uninstall());

/** Uploads a local project of chapters {id, title, parent_id?}; answers the local project and its cloud id. */
async function uploaded(chapters: { id: string; title: string; parent_id?: string }[]) {
  const project = local.add(PATH, chapters);
  const cloudProject = await useCloudSyncStore.getState().uploadProject(project.project, project.chapters);
  return { ...project, cloudId: cloudProject.id };
}

const cloudChapter = (cloudId: string, title: string) => {
  const chapter = cloud.chaptersOf(cloudId).find((item) => item.title === title);
  if (!chapter) throw new Error(`no cloud chapter ${title}`);
  return chapter;
};

const push = (project: ReturnType<typeof local.add>) =>
  useCloudSyncStore.getState().pushChanges(project.project, local.projects.get(PATH)?.chapters ?? []);

describe("time rules", () => {
  it.each([
    ["2026-01-01T10:00:00Z", Date.UTC(2026, 0, 1, 10)],
    ["2026-01-01T10:00:00.500z", Date.UTC(2026, 0, 1, 10, 0, 0, 500)],
    ["2026-01-01T12:00:00+02:00", Date.UTC(2026, 0, 1, 10)],
    ["2026-01-01T12:00:00+0200", Date.UTC(2026, 0, 1, 10)],
    ["2026-01-01T05:00:00-0500", Date.UTC(2026, 0, 1, 10)],
    ["2026-01-01 10:00:00", Date.UTC(2026, 0, 1, 10)],
    ["", 0],
    ["not a time", 0],
  ])("%j is read as %d", (text, instant) => {
    expect(instantOf(text)).toBe(instant);
  });
});

describe("upload", () => {
  it("sends a parent before the child listed ahead of it and links the child to it", async () => {
    const { cloudId, chapters } = await uploaded([
      { id: "child", title: "Arrival", parent_id: "part" },
      { id: "part", title: "Part One" },
    ]);
    const [first, second] = cloud.chaptersOf(cloudId);
    expect([first?.title, second?.title]).toEqual(["Part One", "Arrival"]);
    expect(second?.parentId).toBe(first?.id);
    expect(second?.content).toBe("Arrival text.");
    const pair = readProjectPair(PATH);
    expect(pair?.localId).toBe(local.projects.get(PATH)?.project.id);
    expect(Object.keys(pair?.chapters ?? {}).sort()).toEqual(chapters.map((chapter) => chapter.id).sort());
    expect(useCloudSyncStore.getState().syncedProjects[PATH]).toBe(cloudId);
  });

  it("failing on the third chapter leaves a synced project that a push completes without duplicates", async () => {
    const project = local.add(
      PATH,
      ["One", "Two", "Three", "Four"].map((title) => ({ id: title, title })),
    );
    cloud.failRequest(4); // the project, two chapters, then the third chapter's request
    await expect(
      useCloudSyncStore.getState().uploadProject(project.project, project.chapters),
    ).rejects.toThrow();
    expect(useCloudSyncStore.getState().error).toBe("Cloud storage is unavailable");
    expect(useCloudSyncStore.getState().isProjectSynced(PATH)).toBe(true);

    const result = await push(project);
    expect(result).toMatchObject({ skipped: 2, created: 2, pushed: 0, conflicts: [] });
    expect(cloud.projects.size).toBe(1);
    const [cloudId] = cloud.projects.keys();
    expect(cloud.chaptersOf(cloudId as string).map((chapter) => chapter.title)).toEqual([
      "One",
      "Two",
      "Three",
      "Four",
    ]);
  });
});

describe("push", () => {
  it("skips, pushes, recreates and reports a conflict without changing either side", async () => {
    const project = await uploaded(["Calm", "Edited", "Both", "Gone"].map((title) => ({ id: title, title })));
    cloud.editChapter(project.cloudId, cloudChapter(project.cloudId, "Both").id, "Cloud words.");
    cloud.deleteChapter(project.cloudId, cloudChapter(project.cloudId, "Gone").id);
    await local.edit(PATH, "Edited", "New local words.");
    await local.edit(PATH, "Both", "Local words.");

    const result = await push(project);

    expect(result).toMatchObject({ skipped: 1, pushed: 1, created: 1 });
    expect(result.conflicts.map((conflict) => conflict.title)).toEqual(["Both"]);
    expect(cloudChapter(project.cloudId, "Edited").content).toBe("New local words.");
    expect(cloudChapter(project.cloudId, "Both").content).toBe("Cloud words.");
    expect(local.textOf(PATH, "Both")).toBe("Local words.");
    expect(cloudChapter(project.cloudId, "Gone").content).toBe("Gone text.");
    expect(useCloudSyncStore.getState().conflicts).toEqual(result.conflicts);
    expect(useCloudSyncStore.getState().error).toBe(
      "1 chapter(s) changed both locally and in the cloud and were left untouched: Both",
    );
    expect(await push(project)).toMatchObject({ skipped: 3, pushed: 0, created: 0 });
  });

  it("adopts an unpaired cloud chapter of the same title instead of making a second one", async () => {
    const project = await uploaded([{ id: "one", title: "One" }]);
    local.addChapter(PATH, "Two", "Written here.");
    const twin = cloud.addChapter(project.cloudId, { title: "Two", content: "From the web." });

    const result = await push(project);

    expect(result.created).toBe(0);
    expect(cloud.chaptersOf(project.cloudId).filter((chapter) => chapter.title === "Two")).toHaveLength(1);
    expect(Object.values(readProjectPair(PATH)?.chapters ?? {}).map((pair) => pair.remoteId)).toContain(
      twin.id,
    );
    // Both sides changed since the adopted pair's 1970: the writer decides.
    expect(result.conflicts.map((conflict) => conflict.title)).toEqual(["Two"]);
  });

  it("sees a cloud edit as a conflict when this machine's clock runs ten minutes ahead", async () => {
    cloud.state.clockOffsetMs = -TEN_MINUTES_MS;
    const project = await uploaded([{ id: "one", title: "One" }]);
    cloud.editChapter(project.cloudId, cloudChapter(project.cloudId, "One").id, "Edited on the web.");
    await local.edit(PATH, "one", "Edited here.");

    const result = await push(project);

    expect(result.pushed).toBe(0);
    expect(result.conflicts).toHaveLength(1);
    expect(cloudChapter(project.cloudId, "One").content).toBe("Edited on the web.");
  });

  it("fails for a project that was never synced", async () => {
    const project = local.add(PATH, [{ id: "one", title: "One" }]);
    await expect(push(project)).rejects.toThrow("Project is not synced to cloud");
    expect(useCloudSyncStore.getState().error).toBe("Project is not synced to cloud");
  });
});

describe("pull and download", () => {
  it("pulls a cloud edit, and creates a chapter whose parent was never pulled at the top level", async () => {
    const project = await uploaded([{ id: "one", title: "One" }]);
    cloud.editChapter(project.cloudId, cloudChapter(project.cloudId, "One").id, "Cloud words.");
    cloud.addChapter(project.cloudId, { title: "Orphan", content: "Lost parent.", parentId: "cc-deleted" });

    const result = await useCloudSyncStore.getState().pullChanges(project.project);

    expect(result).toMatchObject({ pulled: 1, created: 1, skipped: 0, conflicts: [] });
    expect(local.textOf(PATH, "One")).toBe("Cloud words.");
    const orphan = local.projects.get(PATH)?.chapters.find((chapter) => chapter.title === "Orphan");
    expect(orphan?.parent_id).toBeNull();
    expect(local.textOf(PATH, "Orphan")).toBe("# Orphan\n\nLost parent.");
    expect(await useCloudSyncStore.getState().pullChanges(project.project)).toMatchObject({
      skipped: 2,
      pulled: 0,
    });
  });

  it("downloads parents first into a new project paired with the cloud one", async () => {
    const remote = cloud.addProject("Tides");
    // The child is listed before its parent.
    const child = cloud.addChapter(remote.id, { title: "Child", content: "Nested.", parentId: null });
    const intro = cloud.addChapter(remote.id, { title: "Intro", content: "# Intro\n\nHello." });
    child.parentId = intro.id;

    const project = await useCloudSyncStore.getState().downloadProject(remote, "/books/tides.manuscript");

    const chapters = local.projects.get(project.path)?.chapters ?? [];
    expect(chapters.map((chapter) => chapter.title)).toEqual(["Intro", "Child"]);
    expect(chapters[1]?.parent_id).toBe(chapters[0]?.id);
    // A cloud text that opens with the title heading keeps one heading, not two.
    expect(local.textOf(project.path, "Intro")).toBe("# Intro\n\nHello.");
    expect(local.textOf(project.path, "Child")).toBe("# Child\n\nNested.");
    expect(useCloudSyncStore.getState().syncedProjects[project.path]).toBe(remote.id);
    expect(
      Object.values(readProjectPair(project.path)?.chapters ?? {})
        .map((pair) => pair.remoteId)
        .sort(),
    ).toEqual([intro.id, child.id].sort());
  });
});

describe("resolving a conflict", () => {
  async function conflicted(): Promise<{
    project: Awaited<ReturnType<typeof uploaded>>;
    conflict: SyncConflict;
  }> {
    const project = await uploaded([{ id: "one", title: "One" }]);
    cloud.editChapter(project.cloudId, cloudChapter(project.cloudId, "One").id, "# One\n\nCloud words.");
    await local.edit(PATH, "one", "Local words.");
    const [conflict] = (await push(project)).conflicts;
    return { project, conflict: conflict as SyncConflict };
  }

  it("shows both texts", async () => {
    const { project, conflict } = await conflicted();
    expect(await CloudSyncClient.getConflictContents(project.project, project.cloudId, conflict)).toEqual({
      local: "Local words.",
      cloud: "# One\n\nCloud words.",
    });
  });

  it('"Keep both" leaves the local text in the cloud and adds the cloud text as a copy', async () => {
    const { project, conflict } = await conflicted();
    await CloudSyncClient.resolveConflict(project.project, project.cloudId, conflict, "both");
    expect(cloudChapter(project.cloudId, "One").content).toBe("Local words.");
    expect(local.textOf(PATH, "One")).toBe("Local words.");
    expect(local.textOf(PATH, "One (cloud copy)")).toBe("# One (cloud copy)\n\nCloud words.");
    expect(await push(project)).toMatchObject({ skipped: 1, created: 1, conflicts: [] });
  });

  it('"cloud" takes a version of the project first, then the cloud text', async () => {
    const { project, conflict } = await conflicted();
    await CloudSyncClient.resolveConflict(project.project, project.cloudId, conflict, "cloud");
    const commands = local.calls.map((call) => call.cmd);
    expect(commands.indexOf("create_version")).toBeLessThan(commands.lastIndexOf("save_chapter_content"));
    expect(local.projects.get(PATH)?.versions).toEqual([
      { description: 'Before taking cloud version of "One"', author: "Cloud sync" },
    ]);
    expect(local.textOf(PATH, "One")).toBe("# One\n\nCloud words.");
    expect(await push(project)).toMatchObject({ skipped: 1, conflicts: [] });
  });

  it('"local" puts the local text and a later push has nothing to do', async () => {
    const { project, conflict } = await conflicted();
    await CloudSyncClient.resolveConflict(project.project, project.cloudId, conflict, "local");
    expect(cloudChapter(project.cloudId, "One").content).toBe("Local words.");
    expect(await push(project)).toMatchObject({ skipped: 1, pushed: 0, conflicts: [] });
  });
});
