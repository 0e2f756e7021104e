// SPDX-License-Identifier: MIT
// The project screen's cloud actions, each ending in a message box: upload a local project, download a
// cloud one and open it, push or pull a synced project's chapter texts. A project is read with the
// commands, not the store: it is not opened in the workspace, unless a push or pull leaves conflicts,
// which the conflict dialog can compare only in the open project.

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import { sessionToken } from "@/auth/session";
import { dialog } from "@/bridge";
import type { CloudProject, SyncResult } from "@/cloud/cloudSyncClient";
import { useCloudSyncStore } from "@/cloud/cloudSyncStore";
import i18n from "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { folderNameFor, projectFolderPath } from "./projectFolder";

const t = i18n.t.bind(i18n);
const failed = (key: string, error: unknown) =>
  dialog.message(t(key, { error: errorText(error) }), { kind: "error" });

/** The project folder `path` and its chapters, read without opening it in the workspace. */
async function readProject(path: string) {
  const project = await CommandApi.openProject(path);
  return { project, chapters: await CommandApi.getChapters(project.id, project.path) };
}

export async function uploadLocalProject(path: string): Promise<void> {
  if (!sessionToken()) {
    await dialog.message(t("projectView.signInToSync"));
    return;
  }
  try {
    const { project, chapters } = await readProject(path);
    await useCloudSyncStore.getState().uploadProject(project, chapters);
    await dialog.message(t("projectView.syncedToCloud", { name: project.name }));
  } catch (error) {
    await failed("projectView.failedToSync", error);
  }
}

export async function downloadCloudProject(cloud: CloudProject): Promise<void> {
  let picked: string | string[] | null;
  try {
    picked = await dialog.open({
      directory: true,
      multiple: false,
      title: t("projectView.selectDownloadLocation"),
    });
  } catch (error) {
    console.error("Failed to choose a folder:", error);
    return;
  }
  if (typeof picked !== "string") return;
  try {
    const folder = projectFolderPath(picked, folderNameFor(cloud.name));
    const project = await useCloudSyncStore.getState().downloadProject(cloud, folder);
    await dialog.message(t("projectView.downloadedProject", { name: cloud.name }));
    await useProjectStore.getState().loadProject(project.id, project.path);
  } catch (error) {
    await failed("projectView.failedToDownload", error);
  }
}

/** Opens the project so that the conflict dialog can compare, or tells what the operation did. */
async function reportResult(path: string, name: string, result: SyncResult, summaryKey: string) {
  if (result.conflicts.length > 0) {
    await useProjectStore.getState().loadProject(path);
  } else {
    await dialog.message(t(summaryKey, { name, ...result }));
  }
}

export async function pushLocalProject(path: string): Promise<void> {
  try {
    const { project, chapters } = await readProject(path);
    const result = await useCloudSyncStore.getState().pushChanges(project, chapters);
    await reportResult(project.path, project.name, result, "projectView.pushedChanges");
  } catch (error) {
    await failed("projectView.failedToPush", error);
  }
}

export async function pullLocalProject(path: string): Promise<void> {
  try {
    const { project } = await readProject(path);
    const result = await useCloudSyncStore.getState().pullChanges(project);
    await reportResult(project.path, project.name, result, "projectView.pulledChanges");
  } catch (error) {
    await failed("projectView.failedToPull", error);
  }
}
