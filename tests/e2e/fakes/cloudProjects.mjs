// SPDX-License-Identifier: MIT
// The maker's service's cloud projects on 127.0.0.1, held in memory: projects and their chapters, each
// `updatedAt` from the fake's own clock (which may be set off the machine's), CORS for every method the
// page uses, and a switch that fails the n-th request to come. `handle` plugs into the fake service's
// `use`; `startCloudProjects` serves the routes alone (for the interface's unit tests).

import { createServer } from "node:http";

const cors = {
  "Access-Control-Allow-Origin": "*",
  "Access-Control-Allow-Headers": "Authorization, Content-Type",
  "Access-Control-Allow-Methods": "GET, POST, PUT, PATCH, DELETE, OPTIONS",
};

const ROUTES = [
  ["GET", /^\/api\/projects$/, "listProjects"],
  ["POST", /^\/api\/projects$/, "createProject"],
  ["GET", /^\/api\/projects\/([^/]+)$/, "getProject"],
  ["PATCH", /^\/api\/projects\/([^/]+)$/, "updateProject"],
  ["DELETE", /^\/api\/projects\/([^/]+)$/, "deleteProject"],
  ["GET", /^\/api\/projects\/([^/]+)\/chapters$/, "listChapters"],
  ["POST", /^\/api\/projects\/([^/]+)\/chapters$/, "createChapter"],
  ["GET", /^\/api\/projects\/([^/]+)\/chapters\/([^/]+)\/content$/, "getContent"],
  ["PUT", /^\/api\/projects\/([^/]+)\/chapters\/([^/]+)\/content$/, "putContent"],
];

/**
 * The cloud side. `authorize(token)` decides which bearer tokens pass (any non-empty one by default).
 * `requests` lists "METHOD path" of every request to the routes; `clockOffsetMs` sets the fake's clock off
 * the machine's; `failRequest(n)` makes the n-th request from now answer 500.
 */
export function cloudProjects({ authorize = (token) => token !== "" } = {}) {
  const projects = new Map();
  const requests = [];
  let nextId = 1;
  let lastStamp = 0;
  let failAt = 0;
  const state = { clockOffsetMs: 0 };

  /** The fake's time: the machine's shifted by the offset, strictly later than the last one it gave. */
  const stamp = () => {
    lastStamp = Math.max(Date.now() + state.clockOffsetMs, lastStamp + 1);
    return new Date(lastStamp).toISOString();
  };
  const newId = (prefix) => `${prefix}-${nextId++}`;
  const projectView = ({ chapters: _chapters, ...project }) => project;

  const operations = {
    listProjects: () => [200, [...projects.values()].map(projectView)],
    createProject: (_ids, body) => {
      const at = stamp();
      const project = { id: newId("cp"), name: body.name, metadata: body.metadata ?? null, createdAt: at, updatedAt: at, chapters: [] };
      projects.set(project.id, project);
      return [201, projectView(project)];
    },
    getProject: (_ids, _body, project) => [200, projectView(project)],
    updateProject: (_ids, body, project) => {
      Object.assign(project, { name: body.name ?? project.name, metadata: body.metadata ?? project.metadata, updatedAt: stamp() });
      return [200, projectView(project)];
    },
    deleteProject: (_ids, _body, project) => {
      projects.delete(project.id);
      return [200, { success: true }];
    },
    listChapters: (_ids, _body, project) => [200, project.chapters],
    createChapter: (_ids, body, project) => {
      const chapter = { id: newId("cc"), title: body.title, content: body.content ?? "", parentId: body.parentId ?? null, updatedAt: stamp() };
      project.chapters.push(chapter);
      project.updatedAt = chapter.updatedAt;
      return [201, chapter];
    },
    getContent: (_ids, _body, _project, chapter) => [200, { content: chapter.content }],
    putContent: (_ids, body, project, chapter) => {
      Object.assign(chapter, { content: String(body.content ?? ""), updatedAt: stamp() });
      project.updatedAt = chapter.updatedAt;
      return [200, chapter];
    },
  };

  function answer(method, path, body, authorization) {
    const route = ROUTES.find(([verb, pattern]) => verb === method && pattern.test(path));
    if (!route) return null;
    requests.push(`${method} ${path}`);
    if (failAt > 0 && --failAt === 0) return [500, { error: "Cloud storage is unavailable" }];
    const token = /^Bearer (.*)$/.exec(authorization ?? "")?.[1] ?? "";
    if (!authorize(token)) return [401, { error: "Invalid token", code: "INVALID_TOKEN" }];
    const ids = route[1].exec(path).slice(1).map(decodeURIComponent);
    const project = ids[0] === undefined ? undefined : projects.get(ids[0]);
    if (ids[0] !== undefined && !project) return [404, { error: "Project not found" }];
    const chapter = ids[1] === undefined ? undefined : project.chapters.find((item) => item.id === ids[1]);
    if (ids[1] !== undefined && !chapter) return [404, { error: "Chapter not found" }];
    return operations[route[2]](ids, body, project, chapter);
  }

  /** Answers a request to the routes (its preflight too) and returns true; any other request returns false. */
  function handle(request, body, response) {
    const path = new URL(request.url, "http://fake").pathname;
    if (!path.startsWith("/api/projects")) return false;
    if (request.method === "OPTIONS") {
      response.writeHead(204, cors).end();
      return true;
    }
    const reply = answer(request.method, path, body, request.headers.authorization);
    if (!reply) return false;
    response.writeHead(reply[0], { ...cors, "Content-Type": "application/json" }).end(JSON.stringify(reply[1]));
    return true;
  }

  const chaptersOf = (projectId) => projects.get(projectId)?.chapters ?? [];
  return {
    handle,
    requests,
    state,
    projects,
    chaptersOf,
    /** The n-th request to the routes from now answers 500 "Cloud storage is unavailable". */
    failRequest: (n) => {
      failAt = n;
    },
    /** An edit made elsewhere (the web app, say): new content and a new `updatedAt`. */
    editChapter: (projectId, chapterId, content) => {
      const chapter = chaptersOf(projectId).find((item) => item.id === chapterId);
      Object.assign(chapter, { content, updatedAt: stamp() });
    },
    /** A chapter deleted elsewhere. */
    deleteChapter: (projectId, chapterId) => {
      const project = projects.get(projectId);
      project.chapters = project.chapters.filter((item) => item.id !== chapterId);
    },
    /** A chapter made elsewhere: {title, content, parentId}; answers it. */
    addChapter: (projectId, chapter) => operations.createChapter([], chapter, projects.get(projectId))[1],
    /** A project made elsewhere, with chapters given as {title, content, parentId}. */
    addProject: (name, chapters = []) => {
      const [, project] = operations.createProject([], { name });
      for (const chapter of chapters) operations.createChapter([], chapter, projects.get(project.id));
      return projects.get(project.id);
    },
  };
}

/** Serves `cloud`'s routes alone on 127.0.0.1; answers {url, close}. */
export async function startCloudProjects(cloud) {
  const server = createServer((request, response) => {
    const chunks = [];
    request.on("data", (chunk) => chunks.push(chunk));
    request.on("end", () => {
      const raw = Buffer.concat(chunks).toString();
      let body = {};
      try {
        body = raw === "" ? {} : JSON.parse(raw);
      } catch {
        body = {};
      }
      if (!cloud.handle(request, body, response)) {
        response.writeHead(404, { ...cors, "Content-Type": "application/json" }).end(JSON.stringify({ error: "no route" }));
      }
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
