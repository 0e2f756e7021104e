// SPDX-License-Identifier: MIT
// The board's changes to the project's records: new locations and objects placed in the first column,
// deleting one after its question, "Delete All" of what the board shows, and the entity card's save.

import type { Dispatch, SetStateAction } from "react";
import { useTranslation } from "react-i18next";

import { errorText } from "@/api/errors";
import { dialog } from "@/bridge";
import { usePlanningStore } from "@/stores/planningStore";
import { useProjectStore } from "@/stores/projectStore";

import type { EditedEntity } from "../entityCard/entityCardModel";
import { logFailure } from "../shared/logFailure";
import {
  bandPoint,
  EMPTY_BOARD,
  isBoardObject,
  positionId,
  type BoardCard,
  type BoardState,
  type CardPosition,
} from "./boardModel";
import type { NewRecord } from "./BoardToolbar";

const store = usePlanningStore.getState;

/** The board without the card `id`, its position and the connections that reach it. */
function withoutCard(board: BoardState, id: string): BoardState {
  return {
    ...board,
    positions: board.positions.filter((position) => position.id !== id),
    connections: board.connections.filter((connection) => connection.fromId !== id && connection.toId !== id),
  };
}

/** The board with `position` in place of the card's old one. */
function withPosition(board: BoardState, position: CardPosition): BoardState {
  return { ...board, positions: [...board.positions.filter((old) => old.id !== position.id), position] };
}

export function useBoardRecords(projectId: string, setBoard: Dispatch<SetStateAction<BoardState>>) {
  const { t } = useTranslation();

  const reloadAll = () =>
    Promise.all([
      store().loadCharacters(projectId),
      store().loadLocations(projectId),
      store().loadWorldItems(projectId),
    ]);

  /** Deletes a location's or object's record and reloads its list. */
  const deleteRecord = async (card: BoardCard) => {
    if (card.kind === "location") {
      await store().deleteLocation(card.record.id, projectId);
      await store().loadLocations(projectId);
    } else {
      await store().deleteWorldItem(card.record.id, projectId);
      await store().loadWorldItems(projectId);
    }
    setBoard((board) => withoutCard(board, card.id));
  };

  /** Creates a location or object and places the record the create answered in the first column. */
  const create = async (kind: NewRecord, name: string): Promise<boolean> => {
    const boardKind = kind === "location" ? "location" : "weapon";
    try {
      const record =
        kind === "location"
          ? await store().createLocation(projectId, name)
          : await store().createWorldItem(projectId, name, "object");
      await (kind === "location" ? store().loadLocations(projectId) : store().loadWorldItems(projectId));
      const count =
        kind === "location" ? store().locations.length : store().worldItems.filter(isBoardObject).length;
      const position: CardPosition = {
        id: positionId(boardKind, record.id),
        type: boardKind,
        chapterId: useProjectStore.getState().chapters[0]?.id ?? null,
        ...bandPoint(boardKind, 0, count),
      };
      setBoard((board) => withPosition(board, position));
      return true;
    } catch (failure) {
      await dialog.message(t("worldBuilding.createFailed", { type: kind, message: errorText(failure) }));
      return false;
    }
  };

  /** Deletes a location or object after its question; characters are not deleted on the board. */
  const deleteCard = async (card: BoardCard) => {
    if (card.kind === "character") return;
    const question = card.kind === "location" ? "worldBuilding.deleteLocation" : "worldBuilding.deleteObject";
    if (!(await dialog.ask(t(question, { name: card.record.name })))) return;
    try {
      await deleteRecord(card);
    } catch (failure) {
      await dialog.message(t("worldBuilding.deleteFailed", { message: errorText(failure) }));
    }
  };

  /** Deletes every location and every object the board shows, then empties the board; characters stay. */
  const deleteAll = async () => {
    if (!(await dialog.ask(t("worldBuilding.deleteAllConfirm")))) return;
    const { locations, worldItems } = store();
    for (const location of locations) {
      await store()
        .deleteLocation(location.id, projectId)
        .catch((failure: unknown) => console.error("Failed to delete location:", failure));
    }
    for (const item of worldItems.filter(isBoardObject)) {
      await store()
        .deleteWorldItem(item.id, projectId)
        .catch((failure: unknown) => console.error("Failed to delete object:", failure));
    }
    setBoard(EMPTY_BOARD);
    logFailure(Promise.all([store().loadLocations(projectId), store().loadWorldItems(projectId)]));
  };

  /** The entity card's save: the record updated with its changed fields, then every list reloaded. */
  const save = async (card: BoardCard, changes: EditedEntity) => {
    if (card.kind === "character") await store().updateCharacter(card.record.id, projectId, changes);
    else if (card.kind === "location") await store().updateLocation(card.record.id, projectId, changes);
    else await store().updateWorldItem(card.record.id, projectId, changes);
    await reloadAll();
  };

  /** The entity card's delete of a location or object, after the card's own question. */
  const remove = async (card: BoardCard) => {
    try {
      await deleteRecord(card);
      await reloadAll();
    } catch (failure) {
      await dialog.message(t("worldBuilding.deleteFailed", { message: errorText(failure) }));
    }
  };

  return { reloadAll, create, deleteCard, deleteAll, save, remove };
}
