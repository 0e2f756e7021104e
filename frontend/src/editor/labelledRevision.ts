// SPDX-License-Identifier: MIT
// The labelled revision an AI edit keeps of a chapter's text before it changes it.

import { CommandApi } from "@/api/commandApi";

import type { EditorDocument } from "./editorDocument";

/**
 * Asks, without waiting, for a revision of a chapter's `text` described by `label`; a scene or a blank
 * text gets none, and a failure is only logged.
 */
export function keepLabelledRevision(document: EditorDocument, text: string, label: string): void {
  if (document.scene || text.trim() === "") return;
  CommandApi.createLabeledRevision(document.projectPath, document.chapterId, text, label).catch(
    (error: unknown) => console.warn("Could not create pre-AI revision snapshot:", error),
  );
}
