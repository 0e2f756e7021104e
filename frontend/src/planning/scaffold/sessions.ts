// SPDX-License-Identifier: MIT
// Scaffold conversations kept per project in local storage, newest first. A storage failure is logged and
// otherwise ignored: the conversation on screen goes on.

import type { ScaffoldMessage, ScaffoldSession } from "./scaffoldModel";

const TITLE_LENGTH = 50;

export const sessionsKey = (projectId: string) => `scaffold_sessions_${projectId}`;

/** The first user message's first 50 characters, "..." added when it is longer. */
export function sessionTitle(messages: readonly ScaffoldMessage[]): string | null {
  const first = messages.find((message) => message.role === "user");
  if (!first) return null;
  return first.content.length > TITLE_LENGTH ? `${first.content.slice(0, TITLE_LENGTH)}...` : first.content;
}

export function loadSessions(projectId: string): ScaffoldSession[] {
  try {
    const stored = window.localStorage.getItem(sessionsKey(projectId));
    if (!stored) return [];
    const list: unknown = JSON.parse(stored);
    return Array.isArray(list) ? (list as ScaffoldSession[]) : [];
  } catch (error) {
    console.error("Failed to load scaffold sessions:", error);
    return [];
  }
}

function store(projectId: string, sessions: readonly ScaffoldSession[]): void {
  window.localStorage.setItem(sessionsKey(projectId), JSON.stringify(sessions));
}

/** Writes `session` in place of the stored one with its id, else at the front; answers the new list. */
export function saveSession(
  session: Omit<ScaffoldSession, "createdAt" | "updatedAt">,
  now = new Date(),
): ScaffoldSession[] {
  const sessions = loadSessions(session.projectId);
  const at = sessions.findIndex((stored) => stored.id === session.id);
  const stamp = now.toISOString();
  const written: ScaffoldSession = {
    ...session,
    createdAt: sessions[at]?.createdAt ?? stamp,
    updatedAt: stamp,
  };
  const next =
    at >= 0 ? sessions.map((stored, index) => (index === at ? written : stored)) : [written, ...sessions];
  try {
    store(session.projectId, next);
  } catch (error) {
    console.error("Failed to save scaffold session:", error);
  }
  return next;
}

/** Removes the session with `id`; answers the list left. */
export function deleteSession(projectId: string, id: string): ScaffoldSession[] {
  const next = loadSessions(projectId).filter((session) => session.id !== id);
  try {
    store(projectId, next);
  } catch (error) {
    console.error("Failed to delete scaffold session:", error);
  }
  return next;
}
