// SPDX-License-Identifier: MIT
// Types of the cloud-projects fake, for the interface's unit tests.

import type { IncomingMessage, ServerResponse } from "node:http";

export interface FakeCloudChapter {
  id: string;
  title: string;
  content: string;
  parentId: string | null;
  updatedAt: string;
}

export interface FakeCloudProject {
  id: string;
  name: string;
  metadata: unknown;
  createdAt: string;
  updatedAt: string;
  chapters: FakeCloudChapter[];
}

export interface CloudProjects {
  handle: (request: IncomingMessage, body: unknown, response: ServerResponse) => boolean;
  requests: string[];
  state: { clockOffsetMs: number };
  projects: Map<string, FakeCloudProject>;
  chaptersOf: (projectId: string) => FakeCloudChapter[];
  failRequest: (n: number) => void;
  editChapter: (projectId: string, chapterId: string, content: string) => void;
  deleteChapter: (projectId: string, chapterId: string) => void;
  addChapter: (projectId: string, chapter: { title: string; content: string; parentId?: string | null }) => FakeCloudChapter;
  addProject: (
    name: string,
    chapters?: { title: string; content: string; parentId?: string | null }[],
  ) => FakeCloudProject;
}

export function cloudProjects(options?: { authorize?: (token: string) => boolean }): CloudProjects;

export function startCloudProjects(cloud: CloudProjects): Promise<{ url: string; close: () => Promise<void> }>;
