// SPDX-License-Identifier: MIT
// The cloud copy of a project: the service's project endpoints with the signed-in user's token, and the
// sync operations that move chapter texts between the local project and its cloud twin. Requests inside an
// operation run one after another; each chapter pair is written as soon as it is made.

import { CommandApi } from "@/api/commandApi";
import type { Chapter, Project } from "@/api/records";
import { serviceClient } from "@/api/serviceClient";
import { sessionToken } from "@/auth/session";

import { EPOCH, PairBook, cloudChangedSince, isLater, readProjectPair, writeProjectPair } from "./syncPairs";

export const NOT_SIGNED_IN = "Please sign in to sync projects to the cloud";

export interface CloudProject {
  id: string;
  name: string;
  updatedAt: string;
  metadata?: unknown;
}

export interface CloudChapter {
  id: string;
  title: string;
  content: string;
  parentId: string | null;
  updatedAt: string;
}

export interface SyncConflict {
  localChapterId: string;
  remoteChapterId: string;
  /** The local chapter's title. */
  title: string;
  localUpdatedAt: string;
  remoteUpdatedAt: string;
}

export interface SyncResult {
  pushed: number;
  pulled: number;
  created: number;
  skipped: number;
  conflicts: SyncConflict[];
}

export interface SyncStatus {
  projectId: string;
  localPath: string;
  cloudId: string;
  syncState: "synced";
  lastSyncedAt: string;
}

export type ConflictChoice = "local" | "cloud" | "both";

/** Told the percentage done (0 to 100) and a fixed English message as an operation goes. */
export type SyncProgress = (percentage: number, message: string) => void;

function bearer() {
  const token = sessionToken();
  if (!token) throw new Error(NOT_SIGNED_IN);
  return { headers: { Authorization: `Bearer ${token}` } };
}

const projectUrl = (id: string) => `/api/projects/${encodeURIComponent(id)}`;
const chaptersUrl = (id: string) => `${projectUrl(id)}/chapters`;
const contentUrl = (id: string, chapterId: string) =>
  `${chaptersUrl(id)}/${encodeURIComponent(chapterId)}/content`;

async function get<T>(url: string): Promise<T> {
  return (await serviceClient.get<T>(url, bearer())).data;
}

async function send<T>(method: "post" | "put" | "patch", url: string, body: object): Promise<T> {
  return (await serviceClient[method]<T>(url, body, bearer())).data;
}

function putChapterContent(cloudId: string, chapterId: string, content: string) {
  return send<Partial<CloudChapter> | null>("put", contentUrl(cloudId, chapterId), { content });
}

function postChapter(cloudId: string, title: string, content: string, parentId: string | null) {
  return send<CloudChapter>("post", chaptersUrl(cloudId), { title, content, parentId });
}

/** The `updatedAt` an answer carries, if any. */
function answeredTime(answer: Partial<CloudChapter> | null | undefined): string | undefined {
  return typeof answer?.updatedAt === "string" ? answer.updatedAt : undefined;
}

/** Orders records so that each comes after its parent (top-level ones first), keeping the given order within a depth. */
export function parentsFirst<T>(
  items: readonly T[],
  id: (item: T) => string,
  parent: (item: T) => string | null,
): T[] {
  const byId = new Map(items.map((item) => [id(item), item]));
  const depth = (item: T): number => {
    let level = 0;
    const seen = new Set<string>();
    for (
      let at = parent(item);
      at !== null && !seen.has(at);
      at = byId.has(at) ? parent(byId.get(at) as T) : null
    ) {
      seen.add(at);
      level += 1;
    }
    return level;
  };
  return items
    .map((item, index) => ({ item, index, level: depth(item) }))
    .sort((a, b) => a.level - b.level || a.index - b.index)
    .map((entry) => entry.item);
}

/** A local chapter's stored text; a failure is logged and gives "". */
async function readLocalText(project: Project, chapter: Chapter): Promise<string> {
  try {
    return await CommandApi.readChapterContent(project.path, chapter.file_path);
  } catch (error) {
    console.error(`Failed to read chapter content for ${chapter.title}:`, error);
    return "";
  }
}

/** The text of the local chapter `chapterId`, or null when the project no longer has it. */
async function localChapterText(project: Project, chapterId: string): Promise<string | null> {
  const chapters = await CommandApi.getChapters(project.id, project.path);
  const chapter = chapters.find((item) => item.id === chapterId);
  return chapter ? readLocalText(project, chapter) : null;
}

/**
 * Makes a local chapter holding a cloud text. The native side starts a new chapter's file with its title
 * heading, so a heading of `headingTitle` that the cloud text already opens with is left out rather than
 * written twice.
 */
function createLocalChapter(
  project: Project,
  title: string,
  content: string,
  parentId: string | null,
  headingTitle = title,
) {
  const [firstLine = "", ...rest] = content.split("\n");
  const body = firstLine.trim() === `# ${headingTitle.trim()}` ? rest.join("\n").replace(/^\n/, "") : content;
  return CommandApi.createChapterWithContent(project.id, project.path, title, body, parentId);
}

const emptyResult = (): SyncResult => ({ pushed: 0, pulled: 0, created: 0, skipped: 0, conflicts: [] });
const stepPercent = (step: number, steps: number) => Math.round((step / Math.max(steps, 1)) * 100);

/** After an operation: the cloud's own times of the chapters it wrote whose answers did not carry one. */
async function fillRemoteTimes(book: PairBook, cloudId: string, written: readonly string[]) {
  const unknown = written.filter((localId) => !book.chapters[localId]?.remoteUpdatedAt);
  if (unknown.length > 0) book.noteRemoteTimes(await CloudSyncClient.getCloudChapters(cloudId), unknown);
}

async function uploadProject(project: Project, chapters: readonly Chapter[], onProgress: SyncProgress) {
  onProgress(0, "Creating cloud project...");
  const cloud = await send<CloudProject>("post", "/api/projects", {
    name: project.name,
    metadata: project.metadata ?? null,
  });
  // Paired at once, so that a failure further on leaves a synced project that a push completes.
  writeProjectPair(project.path, { localId: project.id, cloudId: cloud.id, chapters: {} });
  const book = new PairBook(project.path, project.id, cloud.id);
  const ordered = parentsFirst(
    chapters,
    (chapter) => chapter.id,
    (chapter) => chapter.parent_id,
  );
  for (const [index, chapter] of ordered.entries()) {
    const step = index + 1;
    onProgress(
      Math.round((step / (ordered.length + 1)) * 100),
      `Uploading chapter ${step}/${ordered.length}: ${chapter.title}`,
    );
    const parentId = chapter.parent_id ? (book.chapters[chapter.parent_id]?.remoteId ?? null) : null;
    const created = await postChapter(
      cloud.id,
      chapter.title,
      await readLocalText(project, chapter),
      parentId,
    );
    book.set(chapter.id, created.id, answeredTime(created));
  }
  await fillRemoteTimes(
    book,
    cloud.id,
    ordered.map((chapter) => chapter.id),
  );
  onProgress(100, "Upload complete!");
  book.save();
  return cloud;
}

async function pushChanges(
  project: Project,
  chapters: readonly Chapter[],
  cloudId: string,
  onProgress: SyncProgress,
) {
  onProgress(0, "Fetching cloud chapters...");
  const remote = await CloudSyncClient.getCloudChapters(cloudId);
  const remoteById = new Map(remote.map((chapter) => [chapter.id, chapter]));
  const book = new PairBook(project.path, project.id, cloudId);
  const paired = new Set(Object.values(book.chapters).map((pair) => pair.remoteId));
  const result = emptyResult();
  const written: string[] = [];
  const ordered = parentsFirst(
    chapters,
    (chapter) => chapter.id,
    (chapter) => chapter.parent_id,
  );
  for (const [index, local] of ordered.entries()) {
    onProgress(
      stepPercent(index + 1, ordered.length),
      `Syncing chapter ${index + 1}/${ordered.length}: ${local.title}`,
    );
    if (!book.chapters[local.id]) {
      const twin = remote.find((chapter) => chapter.title === local.title && !paired.has(chapter.id));
      if (twin) {
        book.set(local.id, twin.id, undefined, EPOCH);
        paired.add(twin.id);
      }
    }
    const pair = book.chapters[local.id];
    const cloudChapter = pair && remoteById.get(pair.remoteId);
    if (pair && cloudChapter) {
      if (!isLater(local.updated_at, pair.lastSyncedAt)) {
        result.skipped += 1;
      } else if (cloudChangedSince(pair, cloudChapter.updatedAt)) {
        result.conflicts.push(conflictOf(local, cloudChapter));
      } else {
        const answer = await putChapterContent(cloudId, cloudChapter.id, await readLocalText(project, local));
        book.set(local.id, cloudChapter.id, answeredTime(answer));
        written.push(local.id);
        result.pushed += 1;
      }
    } else {
      const parentId = local.parent_id ? (book.chapters[local.parent_id]?.remoteId ?? null) : null;
      const created = await postChapter(cloudId, local.title, await readLocalText(project, local), parentId);
      book.set(local.id, created.id, answeredTime(created));
      paired.add(created.id);
      written.push(local.id);
      result.created += 1;
    }
  }
  await send("patch", projectUrl(cloudId), { name: project.name, metadata: project.metadata ?? null });
  await fillRemoteTimes(book, cloudId, written);
  book.save();
  onProgress(100, result.conflicts.length > 0 ? "Sync finished with conflicts" : "Sync complete!");
  return result;
}

function conflictOf(local: Chapter, remote: CloudChapter): SyncConflict {
  return {
    localChapterId: local.id,
    remoteChapterId: remote.id,
    title: local.title,
    localUpdatedAt: local.updated_at,
    remoteUpdatedAt: remote.updatedAt,
  };
}

async function pullChanges(project: Project, cloudId: string, onProgress: SyncProgress) {
  onProgress(0, "Fetching cloud chapters...");
  const remote = await CloudSyncClient.getCloudChapters(cloudId);
  const locals = await CommandApi.getChapters(project.id, project.path);
  const book = new PairBook(project.path, project.id, cloudId);
  const existing = new Set(locals.map((chapter) => chapter.id));
  const localOf = new Map<string, string>();
  for (const chapter of remote) {
    const localId = book.localIdOf(chapter.id, existing);
    if (localId) localOf.set(chapter.id, localId);
  }
  const result = emptyResult();
  const ordered = parentsFirst(
    remote,
    (chapter) => chapter.id,
    (chapter) => chapter.parentId,
  );
  for (const [index, cloudChapter] of ordered.entries()) {
    onProgress(
      stepPercent(index + 1, ordered.length),
      `Syncing chapter ${index + 1}/${ordered.length}: ${cloudChapter.title}`,
    );
    let local = locals.find((chapter) => chapter.id === localOf.get(cloudChapter.id));
    if (!local) {
      local = locals.find((chapter) => chapter.title === cloudChapter.title && !book.chapters[chapter.id]);
      if (local) {
        book.set(local.id, cloudChapter.id, undefined, EPOCH);
        localOf.set(cloudChapter.id, local.id);
      }
    }
    const pair = local && book.chapters[local.id];
    if (local && pair) {
      if (!cloudChangedSince(pair, cloudChapter.updatedAt)) {
        result.skipped += 1;
      } else if (isLater(local.updated_at, pair.lastSyncedAt)) {
        result.conflicts.push(conflictOf(local, cloudChapter));
      } else {
        await CommandApi.saveChapterContent(local.id, project.path, cloudChapter.content);
        book.set(local.id, cloudChapter.id, cloudChapter.updatedAt);
        result.pulled += 1;
      }
    } else {
      const parentId = cloudChapter.parentId ? (localOf.get(cloudChapter.parentId) ?? null) : null;
      const created = await createLocalChapter(project, cloudChapter.title, cloudChapter.content, parentId);
      book.set(created.id, cloudChapter.id, cloudChapter.updatedAt);
      localOf.set(cloudChapter.id, created.id);
      result.created += 1;
    }
  }
  book.save();
  onProgress(100, result.conflicts.length > 0 ? "Pull finished with conflicts" : "Pull complete!");
  return result;
}

async function downloadProject(cloud: CloudProject, folderPath: string, onProgress: SyncProgress) {
  onProgress(0, "Creating local project...");
  const project = await CommandApi.createProject(cloud.name, folderPath);
  writeProjectPair(project.path, { localId: project.id, cloudId: cloud.id, chapters: {} });
  const book = new PairBook(project.path, project.id, cloud.id);
  const remote = parentsFirst(
    await CloudSyncClient.getCloudChapters(cloud.id),
    (chapter) => chapter.id,
    (chapter) => chapter.parentId,
  );
  const localOf = new Map<string, string>();
  for (const [index, chapter] of remote.entries()) {
    const step = index + 1;
    onProgress(
      Math.round((step / (remote.length + 1)) * 100),
      `Downloading chapter ${step}/${remote.length}: ${chapter.title}`,
    );
    const parentId = chapter.parentId ? (localOf.get(chapter.parentId) ?? null) : null;
    const created = await createLocalChapter(project, chapter.title, chapter.content, parentId);
    localOf.set(chapter.id, created.id);
    book.set(created.id, chapter.id, chapter.updatedAt);
  }
  onProgress(100, "Download complete!");
  book.save();
  return project;
}

/** The local text (null when the chapter is gone) and the cloud text of a conflict, fetched together. */
async function fetchBoth(project: Project, cloudId: string, conflict: SyncConflict) {
  const [local, cloud] = await Promise.all([
    localChapterText(project, conflict.localChapterId),
    CloudSyncClient.getCloudChapterContent(cloudId, conflict.remoteChapterId),
  ]);
  return { local, cloud };
}

async function getConflictContents(project: Project, cloudId: string, conflict: SyncConflict) {
  const { local, cloud } = await fetchBoth(project, cloudId, conflict);
  return { local: local ?? "", cloud };
}

async function resolveConflict(
  project: Project,
  cloudId: string,
  conflict: SyncConflict,
  choice: ConflictChoice,
) {
  const { local, cloud } = await fetchBoth(project, cloudId, conflict);
  // Without the local chapter there is nothing to keep or to take into: refuse rather than empty the cloud.
  if (local === null) throw new Error(`The chapter "${conflict.title}" no longer exists in this project`);
  const book = new PairBook(project.path, project.id, cloudId);
  let remoteTime: string | undefined;
  if (choice === "cloud") {
    await CommandApi.createVersion(
      project.id,
      project.path,
      `Before taking cloud version of "${conflict.title}"`,
      "Cloud sync",
    );
    await CommandApi.saveChapterContent(conflict.localChapterId, project.path, cloud);
  } else {
    remoteTime = answeredTime(await putChapterContent(cloudId, conflict.remoteChapterId, local));
    if (choice === "both") {
      await createLocalChapter(project, `${conflict.title} (cloud copy)`, cloud, null, conflict.title);
    }
  }
  book.set(conflict.localChapterId, conflict.remoteChapterId, remoteTime);
  await fillRemoteTimes(book, cloudId, [conflict.localChapterId]);
}

export const CloudSyncClient = {
  getCloudProjects: () => get<CloudProject[]>("/api/projects"),
  getCloudProject: (id: string) => get<CloudProject>(projectUrl(id)),
  getCloudChapters: (id: string) => get<CloudChapter[]>(chaptersUrl(id)),
  getCloudChapterContent: async (id: string, chapterId: string) =>
    (await get<{ content?: string }>(contentUrl(id, chapterId))).content ?? "",
  deleteCloudProject: async (id: string) => {
    await serviceClient.delete(projectUrl(id), bearer());
  },
  uploadProject,
  pushChanges,
  pullChanges,
  downloadProject,
  getConflictContents,
  resolveConflict,
  getSyncStatus: (path: string): SyncStatus | null => {
    const pair = readProjectPair(path);
    return pair
      ? {
          projectId: pair.localId,
          localPath: path,
          cloudId: pair.cloudId,
          syncState: "synced",
          lastSyncedAt: pair.lastSyncedAt,
        }
      : null;
  },
  isProjectSynced: (path: string) => readProjectPair(path) !== null,
  getCloudIdForLocal: (path: string) => readProjectPair(path)?.cloudId ?? null,
};
