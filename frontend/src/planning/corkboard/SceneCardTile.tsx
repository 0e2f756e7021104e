// SPDX-License-Identifier: MIT
// One scene card on the corkboard: tinted by its status, filled with its colour, draggable onto another
// card; a click on it opens the editor, its delete button deletes it.

import { useSortable } from "@dnd-kit/sortable";
import { useTranslation } from "react-i18next";

import type { SceneCard } from "@/api/records";

import { faintFill } from "../shared/colors";
import { DeleteButton } from "../shared/DeleteButton";
import { statusOf, type SceneStatus } from "./sceneCards";

const statusTint: Record<SceneStatus, string> = {
  planned: "border-yellow-400 bg-yellow-50 dark:bg-yellow-950/30",
  drafted: "border-blue-400 bg-blue-50 dark:bg-blue-950/30",
  revised: "border-purple-400 bg-purple-50 dark:bg-purple-950/30",
  final: "border-green-500 bg-green-50 dark:bg-green-950/30",
};

interface CardFaceProps {
  card: SceneCard;
  onOpen?: () => void;
  onDelete?: () => void;
}

/** The card as drawn, on the board and under the pointer while it is dragged. */
export function CardFace({ card, onOpen, onDelete }: CardFaceProps) {
  const { t } = useTranslation();
  const status = statusOf(card);
  return (
    <div
      data-status={status}
      className={`group flex h-44 flex-col rounded-lg border-2 p-3 shadow-sm ${statusTint[status]}`}
      style={card.color ? { backgroundColor: faintFill(card.color) } : undefined}
    >
      <div className="flex items-start gap-1">
        <button type="button" className="min-w-0 flex-1 text-left" onClick={onOpen}>
          <span className="block truncate text-sm font-semibold" data-card-title>
            {card.title}
          </span>
        </button>
        {onDelete && <DeleteButton label={t("corkboard.deleteCard")} onDelete={onDelete} />}
      </div>
      <p className="mt-1 line-clamp-3 flex-1 text-xs text-muted-foreground">{card.summary}</p>
      {card.mood && (
        <p className="text-xs">
          <span className="text-muted-foreground">{t("corkboard.mood")}</span> {card.mood}
        </p>
      )}
      <div className="mt-1 flex items-center justify-between text-xs">
        <span className="rounded-full border px-2 py-0.5">{t(`sceneCard.statuses.${status}`)}</span>
        <span className="text-muted-foreground" data-card-number>
          #{card.order_index + 1}
        </span>
      </div>
    </div>
  );
}

interface SceneCardTileProps extends CardFaceProps {
  /** The card is the one being dragged: its place shows faded while the dragged copy follows the pointer. */
  dragged: boolean;
}

export function SceneCardTile({ card, dragged, onOpen, onDelete }: SceneCardTileProps) {
  const { listeners, setNodeRef } = useSortable({ id: card.id });
  return (
    <li
      ref={setNodeRef}
      data-card-id={card.id}
      className={`touch-none ${dragged ? "opacity-40" : ""}`}
      {...listeners}
    >
      <CardFace card={card} onOpen={onOpen} onDelete={onDelete} />
    </li>
  );
}
