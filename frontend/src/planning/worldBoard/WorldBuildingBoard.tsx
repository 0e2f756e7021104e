// SPDX-License-Identifier: MIT
// The world-building board: the project's characters, locations and objects as cards placed by the chapter
// they first appear in, joined by labelled arrows and annotated with free texts, the chapters' titles in a
// band across the top. A card opens the entity card; the toolbar connects, adds and deletes.

import { useEffect, useMemo, useState, type MouseEvent } from "react";
import { useTranslation } from "react-i18next";

import { dialog } from "@/bridge";
import { usePlanningStore } from "@/stores/planningStore";
import { useProjectStore } from "@/stores/projectStore";

import { EntityCard } from "../entityCard/EntityCard";
import { logFailure } from "../shared/logFailure";
import { StoreError } from "../shared/StoreError";
import { usePointerDrag } from "../shared/usePointerDrag";
import {
  boardCards,
  CANVAS_HEIGHT,
  canvasWidth,
  matchesSearch,
  type BoardCard,
  newCanvasText,
  newConnection,
  type Point,
} from "./boardModel";
import { BoardCardView, CanvasTextView, ConnectionLayer } from "./BoardItems";
import { BoardToolbar, type BoardMode, type KindFilter, type NewRecord } from "./BoardToolbar";
import { FloatingInput } from "./FloatingInput";
import { PlotTimelineBand } from "./PlotTimelineBand";
import { useBoardRecords } from "./useBoardRecords";
import { useBoardState } from "./useBoardState";

/** Pointer travel before a press on a card or text becomes a drag. */
const DRAG_START_PX = 8;

/** The open text box: a new canvas text, an existing one, or a connection's label. */
type TextBox =
  | { kind: "text"; at: Point; textId: string | null; initial: string }
  | { kind: "label"; at: Point; connectionId: string; initial: string };

export function WorldBuildingBoard({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const characters = usePlanningStore((state) => state.characters);
  const locations = usePlanningStore((state) => state.locations);
  const worldItems = usePlanningStore((state) => state.worldItems);
  const chapters = useProjectStore((state) => state.chapters);
  const projectPath = useProjectStore((state) => state.currentProject?.path ?? "");
  const cards = useMemo(
    () => boardCards({ characters, locations, worldItems }),
    [characters, locations, worldItems],
  );
  const [board, setBoard] = useBoardState(projectId, cards, chapters);
  const records = useBoardRecords(projectId, setBoard);
  const [search, setSearch] = useState("");
  const [filter, setFilter] = useState<KindFilter>("all");
  const [mode, setMode] = useState<BoardMode>("idle");
  const [connectFrom, setConnectFrom] = useState<string | null>(null);
  const [adding, setAdding] = useState<NewRecord | null>(null);
  const [textBox, setTextBox] = useState<TextBox | null>(null);
  const [openCardId, setOpenCardId] = useState<string | null>(null);
  const { dragging, start } = usePointerDrag<string>(DRAG_START_PX);

  useEffect(() => logFailure(records.reloadAll()), [projectId]); // eslint-disable-line react-hooks/exhaustive-deps

  const shownCards = cards.filter(
    (card) => (filter === "all" || card.kind === filter) && matchesSearch(card.record.name, search),
  );
  const shownIds = new Set(shownCards.map((card) => card.id));
  const drawnAt = (id: string, point: Point): Point =>
    dragging?.key === id ? { x: point.x + dragging.dx, y: point.y + dragging.dy } : point;
  const cardPoint = (id: string): Point | undefined => {
    const position = board.positions.find((entry) => entry.id === id);
    return position && shownIds.has(id) ? drawnAt(id, position) : undefined;
  };

  const moveBy = (id: string, dx: number, dy: number) =>
    setBoard((current) => ({
      ...current,
      positions: current.positions.map((entry) =>
        entry.id === id ? { ...entry, x: entry.x + dx, y: entry.y + dy } : entry,
      ),
      canvasTexts: current.canvasTexts.map((entry) =>
        entry.id === id ? { ...entry, x: entry.x + dx, y: entry.y + dy } : entry,
      ),
    }));

  const changeMode = (next: BoardMode) => {
    setMode(next);
    setConnectFrom(null);
  };

  const connect = (id: string) => {
    if (connectFrom === null) {
      setConnectFrom(id);
      return;
    }
    if (connectFrom !== id) {
      const connection = newConnection(connectFrom, id);
      setBoard((current) => ({ ...current, connections: [...current.connections, connection] }));
    }
    changeMode("idle");
  };

  const clickCard = (card: BoardCard) => {
    if (mode === "delete") void records.deleteCard(card);
    else if (mode === "connect") connect(card.id);
    else setOpenCardId(card.id);
  };

  const clickText = (id: string) => {
    const text = board.canvasTexts.find((entry) => entry.id === id);
    if (!text) return;
    if (mode === "delete") {
      setBoard((current) => ({
        ...current,
        canvasTexts: current.canvasTexts.filter((entry) => entry.id !== id),
      }));
    } else {
      setTextBox({ kind: "text", at: { x: text.x, y: text.y }, textId: id, initial: text.text });
    }
  };

  const openTextBoxOnEmptyCanvas = (event: MouseEvent) => {
    if (event.target !== event.currentTarget || mode !== "idle") return;
    const box = event.currentTarget.getBoundingClientRect();
    setTextBox({
      kind: "text",
      at: { x: event.clientX - box.left, y: event.clientY - box.top },
      textId: null,
      initial: "",
    });
  };

  const saveTextBox = (box: TextBox, text: string) => {
    const added = box.kind === "text" && box.textId === null ? newCanvasText(box.at, text) : null;
    setBoard((current) => {
      if (box.kind === "label") {
        const connections = current.connections.map((entry) =>
          entry.id === box.connectionId ? { ...entry, label: text } : entry,
        );
        return { ...current, connections };
      }
      if (added) {
        return { ...current, canvasTexts: [...current.canvasTexts, added] };
      }
      const canvasTexts = current.canvasTexts.map((entry) =>
        entry.id === box.textId ? { ...entry, text } : entry,
      );
      return { ...current, canvasTexts };
    });
    setTextBox(null);
  };

  const chooseFilter = (next: KindFilter) => {
    setFilter(next);
    if (next === "character") void dialog.message(t("worldBuilding.charactersNote"));
  };

  const openCard = cards.find((card) => card.id === openCardId);
  const width = canvasWidth(chapters.length);
  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="world-board" data-mode={mode}>
      <StoreError />
      <BoardToolbar
        search={search}
        onSearch={setSearch}
        filter={filter}
        onFilter={chooseFilter}
        mode={mode}
        onMode={changeMode}
        adding={adding}
        onAdding={setAdding}
        onCreate={(kind, name) => void records.create(kind, name).then((made) => made && setAdding(null))}
        onDeleteAll={() => void records.deleteAll()}
      />
      <div className="min-h-0 flex-1 overflow-auto">
        <div
          data-testid="world-board-canvas"
          className="relative select-none bg-[radial-gradient(circle,hsl(var(--border))_1px,transparent_1px)] [background-size:20px_20px]"
          style={{ width, height: CANVAS_HEIGHT }}
          onClick={openTextBoxOnEmptyCanvas}
        >
          <PlotTimelineBand chapters={chapters} />
          <ConnectionLayer
            width={width}
            connections={board.connections}
            positionOf={cardPoint}
            onEdit={(connection, label) =>
              setTextBox({
                kind: "label",
                at: label,
                connectionId: connection.id,
                initial: connection.label ?? "",
              })
            }
          />
          {shownCards.map((card) => {
            const at = cardPoint(card.id);
            return (
              at && (
                <BoardCardView
                  key={card.id}
                  card={card}
                  at={at}
                  projectPath={projectPath}
                  chosen={connectFrom === card.id}
                  onPress={(event) =>
                    start(event, card.id, {
                      onClick: () => clickCard(card),
                      onDrop: (dx, dy) => moveBy(card.id, dx, dy),
                    })
                  }
                />
              )
            );
          })}
          {board.canvasTexts.map((text) => (
            <CanvasTextView
              key={text.id}
              text={text}
              at={drawnAt(text.id, text)}
              onPress={(event) =>
                start(event, text.id, {
                  onClick: () => clickText(text.id),
                  onDrop: (dx, dy) => moveBy(text.id, dx, dy),
                })
              }
            />
          ))}
          {textBox && (
            <FloatingInput
              key={`${textBox.kind}-${textBox.at.x}-${textBox.at.y}`}
              testId={textBox.kind === "label" ? "label-box" : "text-box"}
              at={textBox.at}
              initial={textBox.initial}
              placeholder={t(
                textBox.kind === "label" ? "worldBuilding.labelPlaceholder" : "worldBuilding.textPlaceholder",
              )}
              allowEmpty={textBox.kind === "label"}
              onSave={(text) => saveTextBox(textBox, text)}
              onCancel={() => setTextBox(null)}
            />
          )}
        </div>
      </div>
      {openCard && (
        <EntityCard
          kind={openCard.kind}
          record={openCard.record}
          projectPath={projectPath}
          characters={characters}
          locations={locations}
          onSave={(changes) => records.save(openCard, changes)}
          onDelete={
            openCard.kind === "character"
              ? undefined
              : async () => {
                  setOpenCardId(null);
                  await records.remove(openCard);
                }
          }
          onClose={() => setOpenCardId(null)}
        />
      )}
    </div>
  );
}
