// SPDX-License-Identifier: MIT
// The corkboard: the project's scene cards by order index, a new card at the end, and reordering by
// dragging a card onto another. While a drag runs the board shows a working copy of the list; the drop sends
// each card whose place changed its new place, a cancelled drag leaves the order as it was.

import {
  closestCenter,
  DndContext,
  DragOverlay,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
  type DragOverEvent,
  type DragStartEvent,
} from "@dnd-kit/core";
import { SortableContext } from "@dnd-kit/sortable";
import { LayoutGrid } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import type { SceneCard } from "@/api/records";
import { InlineTitleForm } from "@/workspace/InlineTitleForm";
import { usePlanningStore } from "@/stores/planningStore";

import { EmptyState } from "../shared/EmptyState";
import { logFailure } from "../shared/logFailure";
import { byOrderIndex, nextOrderIndex } from "../shared/ordering";
import { HeaderLine, PanelHeader } from "../shared/PanelHeader";
import { StoreError } from "../shared/StoreError";
import { SceneCardEditor } from "./SceneCardEditor";
import { movedOnto, orderChanges, savedCardUpdates } from "./sceneCards";
import { CardFace, SceneCardTile } from "./SceneCardTile";

/** Pointer travel before a press on a card becomes a drag, so that a click still opens the card. */
const DRAG_START_DISTANCE_PX = 8;

/** The working copy shows the new order itself, so the other cards are not shifted while a drag runs. */
const noShift = () => null;

const store = usePlanningStore.getState;

/** Sends the order of `copy` for every card whose place changed; a failure leaves the others standing. */
async function persistOrder(copy: readonly SceneCard[], projectId: string): Promise<void> {
  await Promise.all(
    orderChanges(copy).map(({ cardId, newOrderIndex }) =>
      store()
        .updateSceneCardOrder(cardId, projectId, newOrderIndex)
        .catch((error: unknown) => console.error("Failed to persist card order:", error)),
    ),
  );
}

export function Corkboard({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const cards = usePlanningStore((state) => state.sceneCards);
  const sorted = useMemo(() => byOrderIndex(cards), [cards]);
  const [formOpen, setFormOpen] = useState(false);
  const [editing, setEditing] = useState<SceneCard | null>(null);
  const [working, setWorking] = useState<SceneCard[] | null>(null);
  // The drag handlers read the copy as it is now, not as it was when they were made.
  const workingRef = useRef<SceneCard[] | null>(null);
  const [draggedId, setDraggedId] = useState<string | null>(null);
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: DRAG_START_DISTANCE_PX } }),
  );

  useEffect(() => logFailure(store().loadSceneCards(projectId)), [projectId]);

  const showCopy = (copy: SceneCard[] | null) => {
    workingRef.current = copy;
    setWorking(copy);
  };

  const onDragStart = ({ active }: DragStartEvent) => {
    setDraggedId(String(active.id));
    showCopy(sorted);
  };

  const onDragOver = ({ active, over }: DragOverEvent) => {
    const copy = workingRef.current;
    if (copy && over && over.id !== active.id) showCopy(movedOnto(copy, String(active.id), String(over.id)));
  };

  const onDragEnd = async ({ over }: DragEndEvent) => {
    setDraggedId(null);
    const copy = workingRef.current;
    if (copy && over) await persistOrder(copy, projectId);
    showCopy(null);
  };

  const onDragCancel = () => {
    setDraggedId(null);
    showCopy(null);
  };

  const createCard = async (title: string) => {
    await store().createSceneCard(projectId, title, nextOrderIndex(store().sceneCards));
    setFormOpen(false);
  };

  const shown = working ?? sorted;
  const dragged = draggedId ? shown.find((card) => card.id === draggedId) : undefined;
  // A card deleted while it is open closes the editor.
  const open = editing && cards.some((card) => card.id === editing.id) ? editing : null;

  return (
    <div className="flex h-full min-h-0" data-testid="corkboard">
      <div className="flex min-w-0 flex-1 flex-col">
        <PanelHeader
          title={t("corkboard.title")}
          addLabel={t("corkboard.newCard")}
          onAdd={() => setFormOpen(true)}
        >
          <HeaderLine>{t("corkboard.cardCount", { count: cards.length })}</HeaderLine>
        </PanelHeader>
        <StoreError />
        {formOpen && (
          <InlineTitleForm
            className="border-b p-3"
            placeholder={t("corkboard.titlePlaceholder")}
            onCreate={(title) => logFailure(createCard(title))}
            onCancel={() => setFormOpen(false)}
          />
        )}
        <div className="min-h-0 flex-1 overflow-y-auto p-4">
          {shown.length === 0 ? (
            <EmptyState icon={LayoutGrid} title={t("corkboard.emptyTitle")} text={t("corkboard.emptyText")} />
          ) : (
            <DndContext
              sensors={sensors}
              collisionDetection={closestCenter}
              onDragStart={onDragStart}
              onDragOver={onDragOver}
              onDragEnd={(event) => logFailure(onDragEnd(event))}
              onDragCancel={onDragCancel}
            >
              <SortableContext items={shown.map((card) => card.id)} strategy={noShift}>
                <ul
                  className="grid grid-cols-[repeat(auto-fill,minmax(14rem,1fr))] gap-4"
                  data-testid="card-list"
                >
                  {shown.map((card) => (
                    <SceneCardTile
                      key={card.id}
                      card={card}
                      dragged={card.id === draggedId}
                      onOpen={() => setEditing(card)}
                      onDelete={() => logFailure(store().deleteSceneCard(card.id, projectId))}
                    />
                  ))}
                </ul>
              </SortableContext>
              <DragOverlay>{dragged && <CardFace card={dragged} />}</DragOverlay>
            </DndContext>
          )}
        </div>
      </div>
      {open && (
        <SceneCardEditor
          key={open.id}
          card={open}
          onSave={(draft) => store().updateSceneCard(draft.id, projectId, savedCardUpdates(draft))}
          onClose={() => setEditing(null)}
        />
      )}
    </div>
  );
}
