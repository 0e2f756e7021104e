// SPDX-License-Identifier: MIT
// The exports the interface offers: the format manager's targets, the top bar's menu entries, and the one
// flow both share (call, then announce the written path or the failure).

import { BookOpen, FileDown, Smartphone, type LucideIcon } from "lucide-react";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import type { Project } from "@/api/records";
import { dialog } from "@/bridge";

/** One export of the open project, answering the written file's path. */
export type ExportRun = (project: Project) => Promise<string>;

function exportWith(
  method: (projectId: string, projectPath: string, projectName: string) => Promise<string>,
): ExportRun {
  return (project) => method(project.id, project.path, project.name);
}

export interface ExportTarget {
  id: string;
  title: string;
  text: string;
  /** Platform names, shown as chips. */
  platforms: readonly string[];
  tip: string;
  icon: LucideIcon;
  run: ExportRun;
}

export const exportTargets: readonly ExportTarget[] = [
  {
    id: "kdp-paperback",
    title: "formatManager.kdpPaperback",
    text: "formatManager.kdpPaperbackDescription",
    platforms: ["Amazon KDP"],
    tip: "formatManager.kdpPaperbackTip",
    icon: BookOpen,
    run: exportWith(CommandApi.exportKDPPaperback),
  },
  {
    id: "kdp-hardcover",
    title: "formatManager.kdpHardcover",
    text: "formatManager.kdpHardcoverDescription",
    platforms: ["Amazon KDP"],
    tip: "formatManager.kdpHardcoverTip",
    icon: BookOpen,
    run: exportWith(CommandApi.exportKDPHardcover),
  },
  {
    id: "epub",
    title: "formatManager.epub",
    text: "formatManager.epubDescription",
    platforms: ["Amazon", "Kobo", "Apple Books", "Google Play"],
    tip: "formatManager.epubTip",
    icon: Smartphone,
    run: exportWith(CommandApi.exportEPUB),
  },
  {
    id: "kobo",
    title: "formatManager.kobo",
    text: "formatManager.koboDescription",
    platforms: ["Kobo Writing Life"],
    tip: "formatManager.koboTip",
    icon: Smartphone,
    run: exportWith(CommandApi.exportKoboEPUB),
  },
  {
    id: "pdf-print",
    title: "formatManager.printPdf",
    text: "formatManager.printPdfDescription",
    platforms: ["IngramSpark", "Lulu", "Local Printers"],
    tip: "formatManager.printPdfTip",
    icon: FileDown,
    run: exportWith(CommandApi.exportPrintPDF),
  },
];

/** An entry of the top bar's export menu; a null entry is a separator. */
export interface MenuExport {
  title: string;
  /** The entry's tooltip, when it has one. */
  hint?: string;
  run: ExportRun;
}

export const menuExports: readonly (MenuExport | null)[] = [
  { title: "topBar.exportPdf", run: exportWith(CommandApi.exportPDF) },
  {
    title: "topBar.exportDocx",
    run: (project) => CommandApi.exportDOCX(project.id, project.path, project.name, null),
  },
  {
    title: "topBar.exportManuscript",
    hint: "topBar.exportManuscriptHint",
    run: (project) => CommandApi.exportDOCX(project.id, project.path, project.name, "manuscript"),
  },
  { title: "topBar.exportRtf", run: exportWith(CommandApi.exportRTF) },
  null,
  { title: "topBar.exportMarkdown", run: exportWith(CommandApi.exportMarkdown) },
  { title: "topBar.exportText", run: exportWith(CommandApi.exportText) },
  null,
  { title: "topBar.exportEpub", run: exportWith(CommandApi.exportEPUB) },
];

/** The texts of one entry point's announcements. */
export interface ExportTexts {
  /** The console's prefix of a failure. */
  logLabel: string;
  success: (path: string) => string;
  failure: (error: string) => string;
}

/**
 * Runs `run` and announces the written path or the failure; `settled` learns whether a file was written
 * before the announcement shows.
 */
export async function exportAndAnnounce(
  project: Project,
  run: ExportRun,
  texts: ExportTexts,
  settled: (written: boolean) => void = () => undefined,
): Promise<void> {
  let path: string;
  try {
    path = await run(project);
  } catch (error) {
    console.error(texts.logLabel, error);
    settled(false);
    await dialog.message(texts.failure(errorText(error)), { kind: "error" });
    return;
  }
  settled(true);
  await dialog.message(texts.success(path));
}
