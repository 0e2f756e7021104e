// SPDX-License-Identifier: MIT
// Reading and writing the open project's book metadata. Nothing is called without a project, and a save
// after a failed read asks first, as it would replace a stored file the form could not show.

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import type { BookMetadata, Project } from "@/api/records";
import { dialog } from "@/bridge";
import i18n from "@/i18n";

/** What a read gave: the stored record, no record (the defaults stand) or a failure already shown. */
export type MetadataRead = { kind: "record"; record: BookMetadata } | { kind: "none" } | { kind: "failed" };

export async function readBookMetadata(project: Project | null): Promise<MetadataRead> {
  if (!project) return { kind: "none" };
  try {
    const record = await CommandApi.getBookMetadata(project.id, project.path);
    return record ? { kind: "record", record } : { kind: "none" };
  } catch (error) {
    console.error("Failed to load metadata:", error);
    await dialog.message(i18n.t("metadataEditor.loadFailed", { error: errorText(error) }), { kind: "error" });
    return { kind: "failed" };
  }
}

/**
 * Saves the whole form and announces the outcome; answers whether it was stored. With `storedUnreadable`
 * the writer is asked first and a "no" stores nothing.
 */
export async function writeBookMetadata(
  project: Project | null,
  metadata: BookMetadata,
  storedUnreadable: boolean,
): Promise<boolean> {
  if (!project) return false;
  if (storedUnreadable) {
    const replace = await dialog.ask(i18n.t("metadataEditor.replaceUnreadable"), { kind: "warning" });
    if (!replace) return false;
  }
  try {
    await CommandApi.saveBookMetadata(project.id, project.path, metadata);
  } catch (error) {
    console.error("Failed to save metadata:", error);
    await dialog.message(i18n.t("metadataEditor.saveFailed", { error: errorText(error) }), { kind: "error" });
    return false;
  }
  await dialog.message(i18n.t("metadataEditor.saveSuccess"));
  return true;
}
