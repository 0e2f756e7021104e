// SPDX-License-Identifier: MIT
// A click on a comment marker: comments mode, then the comment's card scrolled into the middle of the
// panel and flashed. The marker of a deleted comment has no card; the search for it gives up.

import { useEffect } from "react";

import { windowEvents } from "@/events/windowEvents";
import { useEditorStore } from "@/stores/editorStore";

export const MODE_SWITCH_WAIT_MS = 200;
export const CARD_RETRY_MS = 150;
/** How long the search for a card goes on. */
export const CARD_SEARCH_LIMIT_MS = 2000;
export const FLASH_MS = 1000;
const FLASH_COLOUR = "rgba(251, 191, 36, 0.3)";

/** The DOM id of a comment's card. */
export function commentCardId(commentId: string): string {
  return `comment-${commentId}`;
}

function flash(card: HTMLElement): void {
  card.scrollIntoView({ behavior: "smooth", block: "center" });
  card.style.backgroundColor = FLASH_COLOUR;
  setTimeout(() => {
    card.style.backgroundColor = "";
  }, FLASH_MS);
}

/** Shows the card of `commentId`; the returned function stops any search still running. */
export function showCommentCard(commentId: string): () => void {
  const timers: ReturnType<typeof setTimeout>[] = [];
  const later = (work: () => void, ms: number) => timers.push(setTimeout(work, ms));
  const search = (waited: number) => {
    const card = document.getElementById(commentCardId(commentId));
    if (card) {
      flash(card);
      return;
    }
    console.warn("Comment element not found for:", commentId);
    if (waited + CARD_RETRY_MS <= CARD_SEARCH_LIMIT_MS)
      later(() => search(waited + CARD_RETRY_MS), CARD_RETRY_MS);
  };
  const editor = useEditorStore.getState();
  if (editor.editorMode === "suggesting") {
    search(0);
  } else {
    editor.setEditorMode("suggesting");
    later(() => search(0), MODE_SWITCH_WAIT_MS);
  }
  return () => timers.forEach(clearTimeout);
}

/** Hears marker clicks while the editor view is shown; a new click ends the previous search. */
export function useCommentMarkerClicks(): void {
  useEffect(() => {
    let stop: (() => void) | null = null;
    const unlisten = windowEvents.listen("commentMarkerClick", ({ commentId }) => {
      stop?.();
      stop = commentId ? showCommentCard(commentId) : null;
    });
    return () => {
      unlisten();
      stop?.();
    };
  }, []);
}
