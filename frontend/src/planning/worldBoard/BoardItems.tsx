// SPDX-License-Identifier: MIT
// What stands on the board's canvas: the record cards, the free texts and the labelled connections.

import { MapPin, Sword, UserRound, type LucideIcon } from "lucide-react";
import type { PointerEvent } from "react";

import { BOARD_ADDRESSES, useImageSource } from "../shared/imageSource";
import {
  CANVAS_HEIGHT,
  CARD_HEIGHT,
  CARD_WIDTH,
  connectionGeometry,
  type BoardCard,
  type BoardKind,
  type CanvasText,
  type Connection,
  type Point,
} from "./boardModel";

const CARD_COLORS: Record<BoardKind, string> = {
  character: "bg-blue-500 border-blue-700",
  location: "bg-green-500 border-green-700",
  weapon: "bg-purple-500 border-purple-700",
};
const CARD_ICONS: Record<BoardKind, LucideIcon> = { character: UserRound, location: MapPin, weapon: Sword };

interface BoardCardViewProps {
  card: BoardCard;
  at: Point;
  projectPath: string;
  /** The start of a connection being made. */
  chosen: boolean;
  onPress: (event: PointerEvent) => void;
}

export function BoardCardView({ card, at, projectPath, chosen, onPress }: BoardCardViewProps) {
  const image = useImageSource(card.record.image_url, projectPath, BOARD_ADDRESSES);
  const Icon = CARD_ICONS[card.kind];
  return (
    <div
      data-board-card={card.id}
      data-kind={card.kind}
      data-chosen={chosen}
      title={card.record.name}
      className={`absolute z-10 flex cursor-grab touch-none select-none flex-col items-center justify-center overflow-hidden rounded-lg border-2 text-white shadow ${
        CARD_COLORS[card.kind]
      } ${chosen ? "ring-4 ring-yellow-400" : ""}`}
      style={{ left: at.x, top: at.y, width: CARD_WIDTH, height: CARD_HEIGHT }}
      onPointerDown={onPress}
    >
      {image ? (
        <img src={image} alt="" draggable={false} className="h-8 w-8 rounded object-cover" />
      ) : (
        <Icon className="h-5 w-5" aria-hidden />
      )}
      <span className="w-full truncate px-1 text-center text-xs font-medium" data-card-name>
        {card.record.name}
      </span>
    </div>
  );
}

export function CanvasTextView({
  text,
  at,
  onPress,
}: {
  text: CanvasText;
  at: Point;
  onPress: (event: PointerEvent) => void;
}) {
  return (
    <div
      data-canvas-text={text.id}
      className="absolute z-10 cursor-grab touch-none select-none whitespace-pre-wrap rounded bg-yellow-100/80 px-1 text-sm text-gray-900"
      style={{ left: at.x, top: at.y }}
      onPointerDown={onPress}
    >
      {text.text}
    </div>
  );
}

interface ConnectionLayerProps {
  width: number;
  connections: readonly Connection[];
  /** Where each shown card stands; connections to a card not shown are not drawn. */
  positionOf: (id: string) => Point | undefined;
  onEdit: (connection: Connection, label: Point) => void;
}

export function ConnectionLayer({ width, connections, positionOf, onEdit }: ConnectionLayerProps) {
  return (
    <svg
      className="pointer-events-none absolute left-0 top-0"
      width={width}
      height={CANVAS_HEIGHT}
      aria-hidden
    >
      <defs>
        <marker
          id="board-arrow"
          viewBox="0 0 10 10"
          refX="9"
          refY="5"
          markerWidth="8"
          markerHeight="8"
          orient="auto"
        >
          <path d="M 0 0 L 10 5 L 0 10 z" className="fill-gray-500" />
        </marker>
      </defs>
      {connections.map((connection) => {
        const from = positionOf(connection.fromId);
        const to = positionOf(connection.toId);
        if (!from || !to) return null;
        const { path, label } = connectionGeometry(from, to);
        return (
          <g
            key={connection.id}
            data-connection-id={connection.id}
            className="pointer-events-auto cursor-pointer"
            onClick={() => onEdit(connection, label)}
          >
            <path d={path} fill="none" stroke="transparent" strokeWidth={12} />
            <path
              d={path}
              fill="none"
              className="stroke-gray-500"
              strokeWidth={2}
              markerEnd="url(#board-arrow)"
            />
            {connection.label && (
              <text
                x={label.x}
                y={label.y}
                textAnchor="middle"
                data-connection-label
                className="fill-foreground text-xs"
              >
                {connection.label}
              </text>
            )}
          </g>
        );
      })}
    </svg>
  );
}
