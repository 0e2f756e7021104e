// SPDX-License-Identifier: MIT
// Local projects as the native side keeps them, in memory behind the fake bridge: chapters with their texts
// and `updated_at` stamps from the machine's clock (a new chapter's file opening with its title heading, as
// the native side writes it), and the versions taken. Answers the project, chapter
// and version commands the cloud sync calls.

import type { Chapter, Project } from "@/api/records";

import { installFakeBridge, type FakeBridge } from "./fakeBridge";
import { aChapter, aProject } from "./records";

export interface LocalProject {
  project: Project;
  chapters: Chapter[];
  texts: Map<string, string>;
  versions: { description: string; author: string }[];
}

export interface FakeLocalProjects extends FakeBridge {
  projects: Map<string, LocalProject>;
  /** Makes a project folder with chapters {id, title, parent_id?} and their texts. */
  add: (
    path: string,
    chapters: { id: string; title: string; parent_id?: string | null; text?: string }[],
  ) => LocalProject;
  /** A new chapter made by the writer; answers it. */
  addChapter: (path: string, title: string, text: string) => Chapter;
  /** A writer's edit: new text and a new `updated_at`, strictly later than any time given before it. */
  edit: (path: string, chapterId: string, text: string) => Promise<void>;
  textOf: (path: string, chapterTitle: string) => string | undefined;
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 5));

export function installFakeLocalProjects(): FakeLocalProjects {
  const projects = new Map<string, LocalProject>();
  let nextId = 1;
  const now = () => new Date().toISOString();
  const of = (path: unknown) => {
    const local = projects.get(String(path));
    if (!local) throw new Error(`Project not found: ${String(path)}`);
    return local;
  };
  const chapterOf = (local: LocalProject, id: unknown) => {
    const chapter = local.chapters.find((item) => item.id === id);
    if (!chapter) throw new Error(`Chapter not found: ${String(id)}`);
    return chapter;
  };
  const addChapter = (
    local: LocalProject,
    title: string,
    text: string,
    parentId: string | null,
    id?: string,
  ) => {
    const chapterId = id ?? `local-${nextId++}`;
    const chapter = aChapter({
      id: chapterId,
      project_id: local.project.id,
      title,
      parent_id: parentId,
      order_index: local.chapters.length,
      created_at: now(),
      updated_at: now(),
    });
    local.chapters.push(chapter);
    local.texts.set(chapter.file_path, text);
    return chapter;
  };
  const add: FakeLocalProjects["add"] = (path, chapters) => {
    const local: LocalProject = {
      project: aProject({
        id: `project-${nextId++}`,
        name: path.split("/").pop()?.replace(".manuscript", ""),
        path,
      }),
      chapters: [],
      texts: new Map(),
      versions: [],
    };
    projects.set(path, local);
    for (const chapter of chapters) {
      addChapter(
        local,
        chapter.title,
        chapter.text ?? `${chapter.title} text.`,
        chapter.parent_id ?? null,
        chapter.id,
      );
    }
    return local;
  };

  const bridge = installFakeBridge((cmd, args) => {
    switch (cmd) {
      case "create_project":
        return add(String(args.path), []).project;
      case "open_project":
        return of(args.path).project;
      case "get_chapters":
        return structuredClone(of(args.projectPath).chapters);
      case "read_chapter_content":
        return of(args.projectPath).texts.get(String(args.filePath)) ?? "";
      case "save_chapter_content": {
        const local = of(args.projectPath);
        const chapter = chapterOf(local, args.chapterId);
        local.texts.set(chapter.file_path, String(args.content));
        chapter.updated_at = now();
        return null;
      }
      case "create_chapter_with_content":
        return addChapter(
          of(args.projectPath),
          String(args.title),
          `# ${String(args.title)}\n\n${String(args.content)}`,
          (args.parentId as string | null | undefined) ?? null,
        );
      case "create_version":
        of(args.projectPath).versions.push({
          description: String(args.description),
          author: String(args.author),
        });
        return { id: `version-${nextId++}` };
      default:
        throw new Error(`unexpected command ${cmd}`);
    }
  });

  return {
    ...bridge,
    projects,
    add,
    addChapter: (path, title, text) => addChapter(of(path), title, text, null),
    edit: async (path, chapterId, text) => {
      await tick();
      const local = of(path);
      const chapter = chapterOf(local, chapterId);
      local.texts.set(chapter.file_path, text);
      chapter.updated_at = now();
    },
    textOf: (path, title) => {
      const local = of(path);
      const chapter = local.chapters.find((item) => item.title === title);
      return chapter && local.texts.get(chapter.file_path);
    },
  };
}
