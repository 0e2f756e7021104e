// SPDX-License-Identifier: MIT
// The text of a chapter created from the outline: its summary, role, goals, beats, target and scenes as
// author's-note paragraphs.

import { NOTE_PREFIX } from "@/editor/nodes/ScaffoldNoteNode";

import type { ProposalChapter } from "./scaffoldModel";

export function chapterNotes(chapter: ProposalChapter): string {
  let text = `${NOTE_PREFIX}${chapter.summary}\n\n`;
  if (chapter.structuralRole) text += `${NOTE_PREFIX}Structural Role: ${chapter.structuralRole}\n\n`;
  text += chapter.goals.map((goal) => `${NOTE_PREFIX}Goal: ${goal}\n`).join("") + "\n";
  if (chapter.keyBeats.length > 0) {
    text += chapter.keyBeats.map((beat) => `${NOTE_PREFIX}Beat: ${beat}\n`).join("") + "\n";
  }
  text += `${NOTE_PREFIX}Target: ${chapter.suggestedWordCount} words\n\n`;
  if (chapter.scenes.length > 0) {
    const scenes = chapter.scenes.map((scene, index) => {
      const purpose = scene.purpose ? ` (${scene.purpose})` : "";
      return `${NOTE_PREFIX}Scene ${index + 1}: ${scene.title} - ${scene.summary}${purpose} [${scene.suggestedWordCount} words]\n`;
    });
    text += scenes.join("") + "\n";
  }
  return text;
}
