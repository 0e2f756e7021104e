// SPDX-License-Identifier: MIT
// The board's layout in local storage. Opening a project's board reads its state with saving off; saving
// turns on half a second later, and from then on every change writes the whole state. Cards without a
// position get one whenever the records, the chapters or the positions change.

import { useEffect, useState } from "react";

import type { Chapter } from "@/api/records";

import { boardStateKey, parseBoardState, placeMissing, type BoardCard, type BoardState } from "./boardModel";

/** How long after opening the board's changes start being saved. */
export const SAVE_DELAY_MS = 500;

function readBoard(projectId: string): BoardState {
  try {
    return parseBoardState(window.localStorage.getItem(boardStateKey(projectId)));
  } catch (failure) {
    console.error("Failed to read the world-building board:", failure);
    return parseBoardState(null);
  }
}

function writeBoard(projectId: string, board: BoardState): void {
  try {
    window.localStorage.setItem(boardStateKey(projectId), JSON.stringify(board));
  } catch (failure) {
    console.error("Failed to save the world-building board:", failure);
  }
}

/**
 * The board of `projectId`, read once: the planning view mounts the board afresh for another project. Cards
 * without a position are placed while rendering, so that no frame shows them missing.
 */
export function useBoardState(projectId: string, cards: readonly BoardCard[], chapters: readonly Chapter[]) {
  const [board, setBoard] = useState<BoardState>(() => readBoard(projectId));
  const [saving, setSaving] = useState(false);
  const [placed, setPlaced] = useState<{ cards: unknown; chapters: unknown; positions: unknown } | null>(
    null,
  );

  if (placed?.cards !== cards || placed.chapters !== chapters || placed.positions !== board.positions) {
    const positions = placeMissing(board.positions, cards, chapters);
    setPlaced({ cards, chapters, positions });
    if (positions !== board.positions) setBoard({ ...board, positions });
  }

  useEffect(() => {
    const timer = window.setTimeout(() => setSaving(true), SAVE_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [projectId]);

  useEffect(() => {
    if (saving) writeBoard(projectId, board);
  }, [board, saving, projectId]);

  return [board, setBoard] as const;
}
