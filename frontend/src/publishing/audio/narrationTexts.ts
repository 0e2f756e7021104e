// SPDX-License-Identifier: MIT
// What the audio tools narrate: each chapter's and scene's plain text as the native side gives it (notes,
// scene breaks, markup and anchors left out), by the chapter's or scene's id.

import { CommandApi } from "@/api/commandApi";
import type { ManuscriptText } from "@/api/records";

export function textsById(texts: readonly ManuscriptText[]): Map<string, string> {
  return new Map(texts.map((entry) => [entry.sceneId ?? entry.chapterId, entry.text.trim()]));
}

export async function loadNarrationTexts(
  projectId: string,
  projectPath: string,
): Promise<Map<string, string>> {
  return textsById(await CommandApi.getManuscriptTexts(projectId, projectPath));
}
