// SPDX-License-Identifier: MIT
// The native per-user list of recent projects: the only caller of its four commands.

import { invoke } from "@/bridge";

import type { RecentProject } from "./records";

export async function getRecentProjects(userId: string): Promise<RecentProject[]> {
  return (await invoke("get_recent_projects", { userId })) as RecentProject[];
}

export async function addRecentProject(userId: string, name: string, path: string): Promise<void> {
  await invoke("add_recent_project", { userId, name, path });
}

export async function removeRecentProject(userId: string, path: string): Promise<void> {
  await invoke("remove_recent_project", { userId, path });
}

export async function clearRecentProjects(userId: string): Promise<void> {
  await invoke("clear_recent_projects", { userId });
}
