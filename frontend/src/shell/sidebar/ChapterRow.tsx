// SPDX-License-Identifier: MIT
// One chapter of the tree: drag handle, colour bar, expand chevron, title and word count, the hover
// buttons for colour and deletion, and, when expanded, its scenes with their own form.

import { useSortable } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { ChevronDown, ChevronRight, GripVertical, Palette, Plus, Trash } from "lucide-react";
import { useTranslation } from "react-i18next";

import type { Chapter, Scene } from "@/api/records";

import { InlineTitleForm } from "@/workspace/InlineTitleForm";
import { chapterColors } from "@/workspace/sidebarTables";

export interface ChapterRowProps {
  chapter: Chapter;
  /** The chapter is active and no scene is. */
  highlighted: boolean;
  expanded: boolean;
  /** The chapter's scenes, or undefined before they were loaded. */
  scenes: Scene[] | undefined;
  activeSceneId: string | null;
  colorPickerOpen: boolean;
  sceneFormOpen: boolean;
  onSelect: () => void;
  onToggleExpanded: () => void;
  onColorButton: () => void;
  onPickColor: (color: string | null) => void;
  onDelete: () => void;
  onSelectScene: (scene: Scene) => void;
  onDeleteScene: (scene: Scene) => void;
  onOpenSceneForm: () => void;
  onCreateScene: (title: string) => void;
  onCloseSceneForm: () => void;
}

const hoverButton = "invisible rounded p-1 hover:bg-background group-hover:visible";

function ColorPicker({ onPick }: { onPick: (color: string | null) => void }) {
  const { t } = useTranslation();
  return (
    <div className="mx-2 mb-1 grid grid-cols-2 gap-1 rounded-md border bg-popover p-2 text-popover-foreground shadow">
      {chapterColors.map((color) => (
        <button
          key={color.title}
          type="button"
          className="flex items-center gap-2 rounded px-1.5 py-1 text-xs hover:bg-accent"
          onClick={() => onPick(color.value)}
        >
          <span
            className="h-3 w-3 rounded-full border"
            style={{ backgroundColor: color.value ?? "#ffffff" }}
            aria-hidden
          />
          {t(color.title)}
        </button>
      ))}
    </div>
  );
}

function SceneList(props: ChapterRowProps) {
  const { t } = useTranslation();
  return (
    <ul className="ml-9 border-l pl-1" data-scenes-of={props.chapter.id}>
      {(props.scenes ?? []).map((scene) => (
        <li
          key={scene.id}
          data-scene-id={scene.id}
          data-active={props.activeSceneId === scene.id}
          className={`group flex items-center gap-1 rounded-md px-2 py-1 text-sm ${
            props.activeSceneId === scene.id ? "bg-primary/15 text-primary" : "hover:bg-accent"
          }`}
        >
          <button
            type="button"
            className="min-w-0 flex-1 text-left"
            onClick={() => props.onSelectScene(scene)}
          >
            <span className="block truncate">{scene.title}</span>
            <span className="text-xs text-muted-foreground">
              {t("sidebar.wordCount", { count: scene.word_count })}
            </span>
          </button>
          <button
            type="button"
            title={t("sidebar.deleteScene")}
            aria-label={t("sidebar.deleteScene")}
            className={hoverButton}
            onClick={() => props.onDeleteScene(scene)}
          >
            <Trash className="h-3.5 w-3.5" aria-hidden />
          </button>
        </li>
      ))}
      <li>
        {props.sceneFormOpen ? (
          <InlineTitleForm
            placeholder={t("sidebar.sceneTitlePlaceholder")}
            onCreate={props.onCreateScene}
            onCancel={props.onCloseSceneForm}
          />
        ) : (
          <button
            type="button"
            className="flex items-center gap-1 px-2 py-1 text-xs text-muted-foreground hover:text-foreground"
            onClick={props.onOpenSceneForm}
          >
            <Plus className="h-3 w-3" aria-hidden />
            {t("sidebar.addScene")}
          </button>
        )}
      </li>
    </ul>
  );
}

export function ChapterRow(props: ChapterRowProps) {
  const { t } = useTranslation();
  const { chapter } = props;
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } =
    useSortable({ id: chapter.id });
  const Chevron = props.expanded ? ChevronDown : ChevronRight;

  return (
    <li
      ref={setNodeRef}
      data-chapter-id={chapter.id}
      data-active={props.highlighted}
      style={{ transform: CSS.Transform.toString(transform), transition, opacity: isDragging ? 0.5 : 1 }}
    >
      <div
        className={`group flex items-center gap-1 rounded-md py-1 pr-1 text-sm ${
          props.highlighted ? "bg-primary/15 text-primary" : "hover:bg-accent"
        }`}
      >
        <button
          type="button"
          ref={setActivatorNodeRef}
          title={t("sidebar.dragToReorder")}
          className="cursor-grab touch-none rounded p-0.5 text-muted-foreground hover:text-foreground"
          {...attributes}
          {...listeners}
          aria-label={t("sidebar.dragToReorder")}
        >
          <GripVertical className="h-4 w-4" aria-hidden />
        </button>
        <span
          className="h-6 w-1 shrink-0 rounded-full"
          style={{ backgroundColor: chapter.color ?? "transparent" }}
          aria-hidden
        />
        <button
          type="button"
          title={t(props.expanded ? "sidebar.collapseChapter" : "sidebar.expandChapter")}
          aria-label={t(props.expanded ? "sidebar.collapseChapter" : "sidebar.expandChapter")}
          aria-expanded={props.expanded}
          className="rounded p-0.5 hover:bg-background"
          onClick={props.onToggleExpanded}
        >
          <Chevron className="h-3.5 w-3.5" aria-hidden />
        </button>
        <button type="button" className="min-w-0 flex-1 text-left" onClick={props.onSelect}>
          <span className="block truncate font-medium" data-chapter-title>
            {chapter.title}
          </span>
          <span className="text-xs text-muted-foreground">
            {t("sidebar.wordCount", { count: chapter.word_count })}
          </span>
        </button>
        <button
          type="button"
          title={t("sidebar.setColor")}
          aria-label={t("sidebar.setColor")}
          className={hoverButton}
          onClick={props.onColorButton}
        >
          <Palette className="h-3.5 w-3.5" aria-hidden />
        </button>
        <button
          type="button"
          title={t("sidebar.deleteChapter")}
          aria-label={t("sidebar.deleteChapter")}
          className={hoverButton}
          onClick={props.onDelete}
        >
          <Trash className="h-3.5 w-3.5" aria-hidden />
        </button>
      </div>
      {props.colorPickerOpen && <ColorPicker onPick={props.onPickColor} />}
      {props.expanded && <SceneList {...props} />}
    </li>
  );
}
