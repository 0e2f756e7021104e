// SPDX-License-Identifier: MIT
// The chapters tab: the chapter tree of the open project with creation, deletion, colours, scenes and
// reordering by drag and drop (pointer after 8 pixels, or the keyboard). Every change is one store action.

import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
} from "@dnd-kit/core";
import { SortableContext, sortableKeyboardCoordinates, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { Plus, Trash } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import type { Project, Scene } from "@/api/records";
import { dialog } from "@/bridge";
import { useProjectStore } from "@/stores/projectStore";

import { ChapterRow } from "./ChapterRow";
import { InlineTitleForm } from "@/workspace/InlineTitleForm";

/** Pointer travel before a press on the handle becomes a drag. */
export const DRAG_START_DISTANCE_PX = 8;

/** The id list after moving `activeId` to the place of `overId`; null when nothing moves. */
export function movedChapterIds(
  ids: readonly string[],
  activeId: string,
  overId: string | null,
): string[] | null {
  if (overId === null || overId === activeId) return null;
  const from = ids.indexOf(activeId);
  const to = ids.indexOf(overId);
  if (from < 0 || to < 0) return null;
  const next = [...ids];
  next.splice(from, 1);
  next.splice(to, 0, activeId);
  return next;
}

/** Store actions report their own failures in the store; the tree only logs them. */
function logFailure(action: Promise<unknown>): void {
  action.catch((error: unknown) => console.error("Chapter action failed:", error));
}

interface ChaptersPanelProps {
  project: Project;
  /** Chapters whose scenes are shown; kept by the sidebar across tab switches. */
  expanded: ReadonlySet<string>;
  onToggleExpanded: (chapterId: string) => void;
}

export function ChaptersPanel({ project, expanded, onToggleExpanded }: ChaptersPanelProps) {
  const { t } = useTranslation();
  const chapters = useProjectStore((state) => state.chapters);
  const scenes = useProjectStore((state) => state.scenes);
  const activeChapterId = useProjectStore((state) => state.activeChapterId);
  const activeSceneId = useProjectStore((state) => state.activeSceneId);
  const [newChapterOpen, setNewChapterOpen] = useState(false);
  const [colorPickerFor, setColorPickerFor] = useState<string | null>(null);
  const [sceneFormFor, setSceneFormFor] = useState<string | null>(null);
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: DRAG_START_DISTANCE_PX } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );
  const store = useProjectStore.getState;

  const createChapter = async (title: string) => {
    await store().createChapter(project.id, project.path, title);
    setNewChapterOpen(false);
  };

  const deleteAll = async () => {
    const list = store().chapters;
    if (!(await dialog.ask(t("sidebar.deleteAllConfirm", { count: list.length }), { kind: "warning" })))
      return;
    for (const chapter of list) {
      await store().deleteChapter(chapter.id);
    }
  };

  const deleteChapter = async (chapterId: string, title: string) => {
    if (await dialog.ask(t("sidebar.deleteChapterConfirm", { title }), { kind: "warning" })) {
      await store().deleteChapter(chapterId);
    }
  };

  const toggleExpanded = (chapterId: string) => {
    if (!expanded.has(chapterId) && !(chapterId in store().scenes)) void store().loadScenes(chapterId);
    onToggleExpanded(chapterId);
  };

  const selectScene = async (chapterId: string, scene: Scene) => {
    if (await store().setActiveChapter(chapterId)) await store().setActiveScene(scene.id);
  };

  const deleteScene = async (chapterId: string, scene: Scene) => {
    if (await dialog.ask(t("sidebar.deleteSceneConfirm", { title: scene.title }), { kind: "warning" })) {
      await store().deleteScene(scene.id, chapterId);
    }
  };

  const createScene = async (chapterId: string, title: string) => {
    await store().createScene(chapterId, title);
    setSceneFormFor(null);
  };

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    const ids = movedChapterIds(
      store().chapters.map((chapter) => chapter.id),
      String(active.id),
      over ? String(over.id) : null,
    );
    if (ids) logFailure(store().reorderChapters(ids));
  };

  return (
    <div className="flex h-full flex-col" data-testid="chapters-panel">
      <div className="flex items-center justify-between border-b px-3 py-2">
        <div>
          <h2 className="text-sm font-semibold">{t("sidebar.chapters")}</h2>
          <p className="text-xs text-muted-foreground">
            {t("sidebar.chapterCount", { count: chapters.length })}
          </p>
        </div>
        <div className="flex gap-1">
          <button
            type="button"
            title={t("sidebar.newChapter")}
            aria-label={t("sidebar.newChapter")}
            className="rounded p-1 hover:bg-accent"
            onClick={() => setNewChapterOpen(true)}
          >
            <Plus className="h-4 w-4" aria-hidden />
          </button>
          <button
            type="button"
            title={t("sidebar.deleteAllChapters")}
            aria-label={t("sidebar.deleteAllChapters")}
            className="rounded p-1 hover:bg-accent disabled:opacity-40"
            disabled={chapters.length === 0}
            onClick={() => logFailure(deleteAll())}
          >
            <Trash className="h-4 w-4" aria-hidden />
          </button>
        </div>
      </div>
      {newChapterOpen && (
        <InlineTitleForm
          placeholder={t("sidebar.chapterTitlePlaceholder")}
          onCreate={(title) => logFailure(createChapter(title))}
          onCancel={() => setNewChapterOpen(false)}
        />
      )}
      <div className="min-h-0 flex-1 overflow-y-auto p-1">
        <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
          <SortableContext
            items={chapters.map((chapter) => chapter.id)}
            strategy={verticalListSortingStrategy}
          >
            <ul data-testid="chapter-list">
              {chapters.map((chapter) => (
                <ChapterRow
                  key={chapter.id}
                  chapter={chapter}
                  highlighted={activeChapterId === chapter.id && activeSceneId === null}
                  expanded={expanded.has(chapter.id)}
                  scenes={scenes[chapter.id]}
                  activeSceneId={activeSceneId}
                  colorPickerOpen={colorPickerFor === chapter.id}
                  sceneFormOpen={sceneFormFor === chapter.id}
                  onSelect={() => logFailure(store().setActiveChapter(chapter.id))}
                  onToggleExpanded={() => toggleExpanded(chapter.id)}
                  onColorButton={() => setColorPickerFor((open) => (open === chapter.id ? null : chapter.id))}
                  onPickColor={(color) => {
                    setColorPickerFor(null);
                    logFailure(store().updateChapterColor(chapter.id, color));
                  }}
                  onDelete={() => logFailure(deleteChapter(chapter.id, chapter.title))}
                  onSelectScene={(scene) => logFailure(selectScene(chapter.id, scene))}
                  onDeleteScene={(scene) => logFailure(deleteScene(chapter.id, scene))}
                  onOpenSceneForm={() => setSceneFormFor(chapter.id)}
                  onCreateScene={(title) => logFailure(createScene(chapter.id, title))}
                  onCloseSceneForm={() => setSceneFormFor(null)}
                />
              ))}
            </ul>
          </SortableContext>
        </DndContext>
      </div>
      <footer className="truncate border-t px-3 py-2 text-xs text-muted-foreground" title={project.path}>
        {project.name}
      </footer>
    </div>
  );
}
