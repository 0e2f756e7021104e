// SPDX-License-Identifier: MIT
// The native per-user list of recent projects, and how old an entry is.

import type { RecentProject } from "@/api/records";
import { invoke } from "@/bridge";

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

const DAY_MS = 24 * 60 * 60 * 1000;

/** The age of a time text: whole days before `now`, or the local date from a week on. */
export type Age = { days: number } | { date: string };

export function ageOf(time: string, now: Date = new Date()): Age {
  const opened = new Date(time);
  if (Number.isNaN(opened.getTime())) return { date: time };
  const days = Math.max(0, Math.floor((now.getTime() - opened.getTime()) / DAY_MS));
  return days < 7 ? { days } : { date: opened.toLocaleDateString() };
}
