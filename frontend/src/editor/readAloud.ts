// SPDX-License-Identifier: MIT
// Reading aloud for proofreading: the selection, else the block holding the caret, through the web
// view's speech synthesis at rate 1 with its default voice.

import { $getSelection, $isRangeSelection } from "lexical";

/** The text to read: a non-collapsed selection, else the caret's top-level block; trimmed. Call inside a read. */
export function $textToReadAloud(): string {
  const selection = $getSelection();
  if (!$isRangeSelection(selection)) return "";
  const text = selection.isCollapsed()
    ? (selection.anchor.getNode().getTopLevelElement()?.getTextContent() ?? "")
    : selection.getTextContent();
  return text.trim();
}

/** What reading aloud needs of the web view. */
export interface Speech {
  synthesis: Pick<SpeechSynthesis, "cancel" | "speak">;
  utterance: (text: string) => SpeechSynthesisUtterance;
}

/** The web view's speech synthesis, or null when it offers none. */
export function webSpeech(): Speech | null {
  if (typeof window.speechSynthesis === "undefined" || typeof SpeechSynthesisUtterance === "undefined") {
    return null;
  }
  return { synthesis: window.speechSynthesis, utterance: (text) => new SpeechSynthesisUtterance(text) };
}

/** Stops any speech in progress and speaks `text`; nothing for an empty text or without speech. */
export function readAloud(text: string, speech: Speech | null = webSpeech()): void {
  if (text === "" || !speech) return;
  speech.synthesis.cancel();
  const utterance = speech.utterance(text);
  utterance.rate = 1;
  speech.synthesis.speak(utterance);
}
