// SPDX-License-Identifier: MIT
// The native per-user list of recent projects: whose list it is, and the only caller of its four commands.

import { call } from "./commandReplies";
import type { RecentProject } from "./records";
import { sessionUserId } from "./sessionSource";

/** The owner of the list while nobody is signed in. */
export const GUEST_USER_ID = "guest";

function currentUser(): { id: string } | null {
  const id = sessionUserId();
  return id === null ? null : { id };
}

/** Whose list a caller reads and changes: the user's id (by default the signed-in user's), else "guest". */
export function recentListUserId(user: { id: string } | null = currentUser()): string {
  return user?.id ?? GUEST_USER_ID;
}

export function getRecentProjects(userId: string): Promise<RecentProject[]> {
  return call("get_recent_projects", { userId });
}

export async function addRecentProject(userId: string, name: string, path: string): Promise<void> {
  await call("add_recent_project", { userId, name, path });
}

export async function removeRecentProject(userId: string, path: string): Promise<void> {
  await call("remove_recent_project", { userId, path });
}

export async function clearRecentProjects(userId: string): Promise<void> {
  await call("clear_recent_projects", { userId });
}
