// SPDX-License-Identifier: MIT
// Records as the native side and the service send them, with defaults: a test names only the fields it is
// about, as in `aChapter({ id: "b", order_index: 1 })`. Paths and titles follow the id unless given.

import type { Chapter, Project, RecentProject, Scene } from "@/api/records";
import type { User } from "@/auth/session";

const CREATED = "2026-01-01T00:00:00Z";

export function aProject(fields: Partial<Project> = {}): Project {
  return {
    id: "p1",
    name: "Novel",
    path: "/books/novel.manuscript",
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

export function aChapter(fields: Partial<Chapter> = {}): Chapter {
  const id = fields.id ?? "c1";
  return {
    id,
    project_id: "p1",
    title: `Chapter ${id}`,
    file_path: `chapters/${id}.md`,
    order_index: 0,
    parent_id: null,
    word_count: 0,
    status: "draft",
    pov_character: null,
    labels: null,
    color: null,
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

export function aScene(fields: Partial<Scene> = {}): Scene {
  const id = fields.id ?? "s1";
  return {
    id,
    chapter_id: "c1",
    project_id: "p1",
    title: `Scene ${id}`,
    order_index: 0,
    word_count: 0,
    file_path: `chapters/scenes/${id}.md`,
    created_at: CREATED,
    updated_at: CREATED,
    ...fields,
  };
}

/** An entry of the recent list; its folder follows the name ("Tide" → "/books/tide.manuscript"). */
export function aRecentProject(fields: Partial<RecentProject> = {}): RecentProject {
  const name = fields.name ?? "Novel";
  return { name, path: `/books/${name.toLowerCase()}.manuscript`, last_opened: CREATED, ...fields };
}

export function aUser(fields: Partial<User> = {}): User {
  return { id: "u1", email: "w@example.com", name: null, isAdmin: false, ...fields };
}
