// SPDX-License-Identifier: MIT
// Scene-card statuses, the editor's colours, the working copy's reordering and what a save sends.

import { arrayMove } from "@dnd-kit/sortable";

import type { SceneCard } from "@/api/records";
import type { SceneCardUpdates } from "@/stores/planningStore";

export const SceneStatuses = ["planned", "drafted", "revised", "final"] as const;
export type SceneStatus = (typeof SceneStatuses)[number];

/** The card's status; a card without one (or with one the board does not know) counts as planned. */
export function statusOf(card: Pick<SceneCard, "status">): SceneStatus {
  return SceneStatuses.find((status) => status === card.status) ?? "planned";
}

/** The editor's colours in order, "None" first (no colour). */
export const sceneCardColors: readonly { title: string; value: string | null }[] = [
  { title: "sceneCard.colors.none", value: null },
  { title: "sceneCard.colors.blue", value: "#3B82F6" },
  { title: "sceneCard.colors.purple", value: "#8B5CF6" },
  { title: "sceneCard.colors.pink", value: "#EC4899" },
  { title: "sceneCard.colors.amber", value: "#F59E0B" },
  { title: "sceneCard.colors.emerald", value: "#10B981" },
  { title: "sceneCard.colors.indigo", value: "#6366F1" },
  { title: "sceneCard.colors.red", value: "#EF4444" },
  { title: "sceneCard.colors.teal", value: "#14B8A6" },
  { title: "sceneCard.colors.orange", value: "#F97316" },
  { title: "sceneCard.colors.lime", value: "#84CC16" },
];

/**
 * What Save sends: the whole edited card under its record keys, plus its time of day under the command's
 * own key, since the native update clears every field it is not given.
 */
export function savedCardUpdates(card: SceneCard): SceneCardUpdates {
  return { ...card, timeOfDay: card.time_of_day };
}

/** The working copy with the card `activeId` moved to the place of `overId`; unchanged when either is missing. */
export function movedOnto(cards: readonly SceneCard[], activeId: string, overId: string): SceneCard[] {
  const from = cards.findIndex((card) => card.id === activeId);
  const to = cards.findIndex((card) => card.id === overId);
  return from < 0 || to < 0 ? [...cards] : arrayMove([...cards], from, to);
}

/** The order updates a drop sends: every card whose place in `cards` differs from its order index. */
export function orderChanges(cards: readonly SceneCard[]): { cardId: string; newOrderIndex: number }[] {
  return cards.flatMap((card, place) =>
    card.order_index === place ? [] : [{ cardId: card.id, newOrderIndex: place }],
  );
}
