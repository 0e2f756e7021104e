// SPDX-License-Identifier: MIT
// The document the editor view shows, as the workspace hands it over from the project store.

/** An open chapter, or one scene of it. */
export interface EditorDocument {
  projectPath: string;
  chapterId: string;
  chapterTitle: string;
  chapterStatus: string | null;
  chapterFilePath: string;
  scene: { id: string; title: string; filePath: string } | null;
}

/** The key of the document: the scene id when a scene is open, else the chapter id. */
export function documentKeyOf(document: EditorDocument): string {
  return document.scene ? document.scene.id : document.chapterId;
}
