// SPDX-License-Identifier: MIT
// The rewrites the selection toolbar offers, the request for one, and typing the chosen suggestion into
// the selection found again in the changed document.

import { $getSelection, $isRangeSelection, $setSelection, type LexicalEditor } from "lexical";

import { CommandApi } from "@/api/commandApi";
import { useChatStore } from "@/stores/chatStore";
import { useEditorStore } from "@/stores/editorStore";

import type { SelectionSnapshot } from "@/records/selection";

import { reselectFromSnapshot } from "../selection/selectionSnapshot";

export type SelectionActionKey = "rephrase" | "tighten" | "expand" | "polishDialogue";

/** The fixed rewrites in toolbar order: the key of the label and the instruction sent. */
export const SELECTION_ACTIONS: readonly { key: SelectionActionKey; instruction: string }[] = [
  {
    key: "rephrase",
    instruction:
      "Rephrase the selection for clarity while preserving meaning and author voice. Return only the revised passage, with no preamble.",
  },
  {
    key: "tighten",
    instruction:
      "Tighten the selection by cutting redundancy and sharpening prose while preserving meaning and voice. Return only the revised passage.",
  },
  {
    key: "expand",
    instruction:
      "Expand the selection with richer detail and rhythm while staying in the author voice. Return only the expanded passage.",
  },
  {
    key: "polishDialogue",
    instruction:
      "Polish dialogue in the selection for natural speech, rhythm, and attribution. Return only the revised passage.",
  },
];

/** The instruction of the writer's own request. */
export function askAiInstruction(text: string): string {
  return `${text.trim()}\n\nReturn only the revised passage for the selection, with no preamble.`;
}

/** The document the request is about: its chapter (also for one of its scenes) and project. */
export interface SuggestionTarget {
  chapterId: string;
  projectPath: string;
}

/**
 * Asks for a rewrite of `selection` (trimmed) with the chat panel's model and the open document's text;
 * a blank answer gives the selection back unchanged.
 */
export async function requestSuggestion(
  target: SuggestionTarget,
  selection: string,
  instruction: string,
): Promise<string> {
  const answer = await CommandApi.getAISuggestion(
    target.chapterId,
    target.projectPath,
    selection,
    instruction,
    useChatStore.getState().selectedModel,
    useEditorStore.getState().content,
  );
  const suggestion = answer.trim();
  return suggestion === "" ? selection : suggestion;
}

/** Types `text` over the current selection, each blank line starting a new paragraph. Call inside an update. */
function $typeParagraphs(text: string): void {
  text.split(/\n{2,}/).forEach((piece, index) => {
    const before = $getSelection();
    if (index > 0 && $isRangeSelection(before)) before.insertParagraph();
    const selection = $getSelection();
    if ($isRangeSelection(selection)) selection.insertText(piece);
  });
}

/**
 * In one update, selects the recorded selection again and types `suggestion` over it, keeping the spaces
 * and tabs at the selection's ends (the request saw the trimmed text). Answers false and changes nothing
 * when the selection cannot be found again.
 */
export function applySuggestion(
  editor: LexicalEditor,
  snapshot: SelectionSnapshot,
  suggestion: string,
): boolean {
  let applied = false;
  editor.update(
    () => {
      const selection = reselectFromSnapshot(snapshot);
      if (!selection) return;
      const lead = /^[ \t]*/.exec(snapshot.text)?.[0] ?? "";
      const trail = /[ \t]*$/.exec(snapshot.text.slice(lead.length))?.[0] ?? "";
      $setSelection(selection);
      $typeParagraphs(lead + suggestion + trail);
      applied = true;
    },
    { discrete: true },
  );
  return applied;
}
