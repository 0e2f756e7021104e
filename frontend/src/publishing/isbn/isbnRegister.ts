// SPDX-License-Identifier: MIT
// The open project's ISBN register through the native commands. Nothing is called without a project;
// a failed change is shown with the native error text and answers false.

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import type { ISBN, Project } from "@/api/records";
import { dialog } from "@/bridge";
import i18n from "@/i18n";

/** The formats offered when adding, as stored value and text key. */
export const isbnFormats = [
  { value: "paperback", title: "isbnManager.formats.paperback" },
  { value: "hardcover", title: "isbnManager.formats.hardcover" },
  { value: "ebook", title: "isbnManager.formats.ebook" },
  { value: "audiobook", title: "isbnManager.formats.audiobook" },
  { value: "large-print", title: "isbnManager.formats.largePrint" },
] as const;

export const DEFAULT_ISBN_FORMAT = "paperback";
/** The longest ISBN-13 written with its four hyphens. */
export const ISBN_MAX_LENGTH = 17;

/** The address of the ISBN agency's shop. */
export const ISBN_SHOP_URL = "https://www.myidentifiers.com/";

/** The register as stored, or null (logged) when it cannot be read or no project is open. */
export async function loadIsbns(project: Project | null): Promise<ISBN[] | null> {
  if (!project) return null;
  try {
    return await CommandApi.getISBNs(project.id, project.path);
  } catch (error) {
    console.error("Failed to load ISBNs:", error);
    return null;
  }
}

async function change(
  project: Project | null,
  logLabel: string,
  failureKey: string,
  run: (project: Project) => Promise<unknown>,
): Promise<boolean> {
  if (!project) return false;
  try {
    await run(project);
    return true;
  } catch (error) {
    console.error(logLabel, error);
    await dialog.message(i18n.t(failureKey, { error: errorText(error) }), { kind: "error" });
    return false;
  }
}

/** Appends a new "available" entry; the number is stored exactly as typed. */
export function addIsbn(project: Project | null, isbn: string, format: string, notes: string) {
  return change(project, "Failed to add ISBN:", "isbnManager.addFailed", (open) =>
    CommandApi.addISBN(open.id, open.path, { isbn, format, status: "available", notes }),
  );
}

export function deleteIsbn(project: Project | null, isbnId: string) {
  return change(project, "Failed to delete ISBN:", "isbnManager.deleteFailed", (open) =>
    CommandApi.deleteISBN(isbnId, open.path),
  );
}

export function assignIsbn(project: Project | null, isbnId: string) {
  return change(project, "Failed to assign ISBN:", "isbnManager.assignFailed", (open) =>
    CommandApi.assignISBN(isbnId, open.path, open.id),
  );
}

/** The badge colours of a status: green once assigned, grey once used, blue otherwise. */
export function statusBadge(status: string): string {
  if (status === "assigned") return "bg-green-100 text-green-800";
  if (status === "used") return "bg-gray-200 text-gray-800";
  return "bg-blue-100 text-blue-800";
}

/** A stored RFC 3339 time as a local date; a text that is no time is shown as it stands. */
export function localDate(stored: string): string {
  const time = new Date(stored);
  return Number.isNaN(time.getTime()) ? stored : time.toLocaleDateString();
}
