// SPDX-License-Identifier: MIT
// Documents turned into a new project: choosing them (or a project to open), reading each one's text,
// creating its chapters and reporting what could not be read.

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import type { Project } from "@/api/records";
import { dialog, fs } from "@/bridge";
import i18n from "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { projectFolderPath } from "./projectFolder";
import { splitIntoChapters } from "./splitChapters";

const PROJECT_EXTENSION = "manuscript";

/** The file picker's filter: a project, or a document of any of these kinds. */
export const IMPORT_EXTENSIONS = [
  PROJECT_EXTENSION,
  "txt",
  "md",
  "doc",
  "docx",
  "pdf",
  "pages",
  "rtf",
  "odt",
  "fdx",
  "fountain",
  "epub",
  "html",
  "htm",
  "tex",
] as const;

const DOCUMENT_EXTENSIONS: readonly string[] = IMPORT_EXTENSIONS.filter(
  (extension) => extension !== PROJECT_EXTENSION,
);

/** Plain-text kinds read as they are; every other kind, markup formats included, goes to the extractor. */
const DIRECT_READ = new Set(["txt", "md", "fountain", "tex", "fdx"]);

const UNTITLED = "Untitled";

/** The document extension the path ends in after a dot, in lower case; null for any other path. */
export function documentExtension(path: string): string | null {
  const dot = path.lastIndexOf(".");
  if (dot < 0) return null;
  const extension = path.slice(dot + 1).toLowerCase();
  return DOCUMENT_EXTENSIONS.includes(extension) ? extension : null;
}

/** The last non-empty piece of the path, split at "/" and "\". */
export function fileName(path: string): string {
  return (
    path
      .split(/[/\\]/)
      .filter((piece) => piece !== "")
      .pop() ?? ""
  );
}

/** The file name without its document extension; "Untitled" when nothing remains. */
export function fileStem(path: string): string {
  const name = fileName(path);
  const extension = documentExtension(name);
  const stem = extension === null ? name : name.slice(0, name.length - extension.length - 1);
  return stem === "" ? UNTITLED : stem;
}

function showError(message: string): Promise<void> {
  return dialog.message(message, { kind: "error" });
}

/**
 * Asks for documents or a project. A chosen project is opened and null answered, as for nothing chosen or
 * no document among the choice; else the documents in the order chosen.
 */
export async function chooseDocuments(): Promise<string[] | null> {
  let chosen: string[];
  try {
    const picked = await dialog.open({
      title: i18n.t("projectView.importOpenTitle"),
      multiple: true,
      filters: [{ name: i18n.t("projectView.allDocuments"), extensions: [...IMPORT_EXTENSIONS] }],
    });
    chosen = picked === null ? [] : [picked].flat();
    const project = chosen.find((path) => path.endsWith(`.${PROJECT_EXTENSION}`));
    if (project !== undefined) {
      await useProjectStore.getState().loadProject(project);
      return null;
    }
  } catch (error) {
    await showError(i18n.t("projectView.failedToOpen", { error: errorText(error) }));
    return null;
  }
  if (chosen.length === 0) return null;
  const documents = chosen.filter((path) => documentExtension(path) !== null);
  if (documents.length === 0) {
    await showError(i18n.t("projectView.selectSupportedFiles"));
    return null;
  }
  return documents;
}

/** What an import made: the number of chapters created and the file names that failed, in order. */
export interface ImportOutcome {
  chapters: number;
  failed: string[];
}

/** The document's text: read directly or extracted; a failed extraction gives the placeholder. */
async function documentText(path: string): Promise<{ text: string; extracted: boolean }> {
  if (DIRECT_READ.has(documentExtension(path) ?? "")) {
    return { text: await fs.readTextFile(path), extracted: true };
  }
  try {
    return { text: await CommandApi.extractDocumentText(path), extracted: true };
  } catch (error) {
    console.error("Failed to extract document text:", error);
    const placeholder = i18n.t("projectView.importPlaceholder", { name: fileName(path) });
    return { text: `${placeholder}\n\n`, extracted: false };
  }
}

/** Creates the chapters of each document in order; a document that fails is listed and the rest go on. */
export async function importDocuments(project: Project, paths: readonly string[]): Promise<ImportOutcome> {
  const outcome: ImportOutcome = { chapters: 0, failed: [] };
  for (const path of paths) {
    let complete = false;
    try {
      const { text, extracted } = await documentText(path);
      const pieces = splitIntoChapters(text);
      const chapters = pieces.length > 0 ? pieces : [{ title: fileStem(path), content: text }];
      for (const chapter of chapters) {
        await CommandApi.createChapterWithContent(
          project.id,
          project.path,
          chapter.title,
          chapter.content,
          null,
        );
        outcome.chapters += 1;
      }
      complete = extracted;
    } catch (error) {
      console.error("Failed to import document:", error);
    }
    if (!complete) outcome.failed.push(fileName(path));
  }
  return outcome;
}

/** The report shown once the import is over. */
export function importReport(name: string, outcome: ImportOutcome): string {
  const lines = [
    i18n.t("projectView.importSuccess", { name }),
    "",
    i18n.t("projectView.importedChapters", { count: outcome.chapters }),
    "",
  ];
  if (outcome.failed.length > 0) {
    lines.push(
      i18n.t("projectView.importFailedFiles", { count: outcome.failed.length }),
      ...outcome.failed.map((file) => `  • ${file}`),
      "",
      i18n.t("projectView.importPasteManually"),
    );
  } else {
    lines.push(i18n.t("projectView.importAllSucceeded"));
  }
  return lines.join("\n");
}

/** What the import needs of the project screen. */
export interface ImportHooks {
  setImporting: (importing: boolean) => void;
  refreshRecent: () => Promise<void>;
}

/**
 * Creates the project `name` in a folder the writer picks (the workspace opens it), imports the documents
 * into it and reports the outcome.
 */
export async function importIntoNewProject(
  name: string,
  paths: readonly string[],
  hooks: ImportHooks,
): Promise<void> {
  try {
    const folder = await dialog.open({
      directory: true,
      multiple: false,
      title: i18n.t("projectView.selectNewProjectLocation"),
    });
    if (typeof folder !== "string") return;
    hooks.setImporting(true);
    const project = await useProjectStore.getState().createProject(name, projectFolderPath(folder, name));
    const outcome = await importDocuments(project, paths);
    await useProjectStore.getState().refreshChapters();
    hooks.setImporting(false);
    const report = importReport(name, outcome);
    await hooks.refreshRecent();
    await dialog.message(report, { kind: "info" });
  } catch (error) {
    hooks.setImporting(false);
    await showError(i18n.t("projectView.failedToImport", { error: errorText(error) }));
  }
}
