// SPDX-License-Identifier: MIT
// The workspace values kept in the web view's local storage across runs: the last project, the auto-save
// switch, the chat session id and the chosen AI model. Unreadable values count as missing.

import type { Project } from "@/api/records";

export const LAST_PROJECT_KEY = "last_project";
export const AUTO_SAVE_KEY = "vorlith_auto_save_enabled";
export const CHAT_SESSION_KEY = "manuscript-session-id";
export const SELECTED_MODEL_KEY = "manuscript-selected-model";

/** The text model used when none was chosen, and the built-in policy's default. */
export const DEFAULT_TEXT_MODEL = "deepseek-v4-flash";

/** Model ids the service no longer offers; a stored one starts the chat with the default instead. */
export const RETIRED_MODEL_IDS: readonly string[] = [
  "claude-sonnet-4-5-20250929",
  "claude-3-7-sonnet-20250219",
  "claude-3-5-sonnet-20241022",
  "vorlith-standard",
  "vorlith-fast",
];

/** The project opened or created last, as the continue-writing card shows it. */
export interface LastProject {
  id: string;
  name: string;
  path: string;
  lastOpened: string;
}

function readItem(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function writeItem(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch (error) {
    console.error(`Failed to store ${key}:`, error);
  }
}

function isLastProject(value: unknown): value is LastProject {
  if (typeof value !== "object" || value === null) return false;
  const record = value as Record<string, unknown>;
  return ["id", "name", "path", "lastOpened"].every((key) => typeof record[key] === "string");
}

/** The stored last project; an unreadable value is logged and counts as none. */
export function readLastProject(): LastProject | null {
  const stored = readItem(LAST_PROJECT_KEY);
  if (stored === null) return null;
  try {
    const value: unknown = JSON.parse(stored);
    if (!isLastProject(value)) throw new Error(`not a project record: ${stored}`);
    return value;
  } catch (error) {
    console.error("Failed to load last project:", error);
    return null;
  }
}

/** Remembers `project` as the last one, opened at `now`. */
export function writeLastProject(project: Project, now: Date = new Date()): void {
  const value: LastProject = {
    id: project.id,
    name: project.name,
    path: project.path,
    lastOpened: now.toISOString(),
  };
  writeItem(LAST_PROJECT_KEY, JSON.stringify(value));
}

/** The auto-save switch: on unless it holds a text other than "true". */
export function readAutoSaveSwitch(): boolean {
  const stored = readItem(AUTO_SAVE_KEY);
  return stored === null || stored === "true";
}

export function writeAutoSaveSwitch(enabled: boolean): void {
  writeItem(AUTO_SAVE_KEY, String(enabled));
}

/** The chat session id: created once as "session-" and the time in milliseconds, then kept. */
export function chatSessionId(now: () => number = Date.now): string {
  const stored = readItem(CHAT_SESSION_KEY);
  if (stored) return stored;
  const created = `session-${now()}`;
  writeItem(CHAT_SESSION_KEY, created);
  return created;
}

/** The stored model choice as it was written, or null. */
export function storedSelectedModel(): string | null {
  return readItem(SELECTED_MODEL_KEY);
}

/** The model the chat starts with: the stored choice, unless it is missing or retired. */
export function initialSelectedModel(): string {
  const stored = storedSelectedModel();
  return stored && !RETIRED_MODEL_IDS.includes(stored) ? stored : DEFAULT_TEXT_MODEL;
}
