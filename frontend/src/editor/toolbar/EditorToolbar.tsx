// SPDX-License-Identifier: MIT
// The formatting toolbar above the writing area: history, block type, spacing, text formats, alignment,
// lists, quote and scene break, the note button, the notes switches and the autocompletion button.

import { INSERT_ORDERED_LIST_COMMAND, INSERT_UNORDERED_LIST_COMMAND } from "@lexical/list";
import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { $createHeadingNode, $createQuoteNode } from "@lexical/rich-text";
import { $setBlocksType } from "@lexical/selection";
import {
  $createParagraphNode,
  $getSelection,
  FORMAT_ELEMENT_COMMAND,
  FORMAT_TEXT_COMMAND,
  REDO_COMMAND,
  UNDO_COMMAND,
} from "lexical";
import {
  AlignCenter,
  AlignJustify,
  AlignLeft,
  AlignRight,
  Bold,
  Columns2,
  Italic,
  List,
  ListOrdered,
  Minus,
  Quote,
  Redo2,
  Sparkles,
  StickyNote,
  Underline,
  Undo2,
} from "lucide-react";
import { useEffect, useState, type MouseEvent, type ReactNode } from "react";
import type { TFunction } from "i18next";
import { useTranslation } from "react-i18next";

import { controlTitle, DISABLED_CONTROL } from "@/workspace/pendingControls";
import type { EditorMode } from "@/stores/editorStore";
import { usePreferencesStore } from "@/stores/preferencesStore";
import { useProjectStore } from "@/stores/projectStore";

import type { AutocompleteMode } from "../autocomplete/autocompleteSettings";
import { INSERT_SCENE_BREAK } from "../plugins/KeysPlugin";
import {
  $toolbarState,
  EMPTY_TOOLBAR_STATE,
  sameToolbarState,
  type Alignment,
  type BlockType,
} from "./toolbarState";

export interface EditorToolbarProps {
  mode: EditorMode;
  noteWriting: boolean;
  onStartNote: () => void;
  onSaveNote: () => void;
  /** Opens the settings window on its autocompletion tab; without it the AI button is pending. */
  onOpenSettings?: () => void;
  notesShown: boolean;
  onToggleNotes: () => void;
  splitView: boolean;
  onToggleSplit: () => void;
  hasNotes: boolean;
  autocompleteMode: AutocompleteMode;
}

const BLOCK_TYPES: BlockType[] = ["paragraph", "h1", "h2", "h3", "h4", "h5", "h6"];
const LINE_HEIGHTS = [1, 1.15, 1.5, 1.8, 2, 2.5, 3];
const PARAGRAPH_SPACINGS = [0, 6, 8, 10, 12, 14, 16, 18, 20, 24];
const ALIGN_BUTTONS: [Alignment, typeof AlignLeft][] = [
  ["left", AlignLeft],
  ["center", AlignCenter],
  ["right", AlignRight],
  ["justify", AlignJustify],
];
const AUTOCOMPLETE_LABELS: Record<AutocompleteMode, string | null> = {
  off: null,
  minimal: "Min",
  agent: "Agent",
  full: "Full",
};

function lineHeightLabel(value: number, t: TFunction): string {
  if (value === 1) return t("toolbar.single");
  if (value === 2) return t("toolbar.double");
  return value === 3 ? "3.0" : String(value);
}

/** Keeps the writing area's focus and selection while a toolbar button is pressed. */
function keepFocus(event: MouseEvent): void {
  event.preventDefault();
}

function ToolButton({
  title,
  active,
  onClick,
  children,
}: {
  title: string;
  active?: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      aria-pressed={active}
      className={`rounded p-1.5 hover:bg-accent ${active ? "bg-accent text-primary" : ""}`}
      onMouseDown={keepFocus}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

const Separator = () => <span className="mx-1 h-5 w-px bg-border" aria-hidden />;

function useToolbarState() {
  const [editor] = useLexicalComposerContext();
  const [state, setState] = useState(EMPTY_TOOLBAR_STATE);
  useEffect(
    () =>
      editor.registerUpdateListener(({ editorState }) => {
        const next = editorState.read($toolbarState);
        // A keystroke seldom changes what the toolbar shows: the same state keeps it from rendering again.
        setState((current) => (sameToolbarState(current, next) ? current : next));
      }),
    [editor],
  );
  return state;
}

function SpacingLists() {
  const { t } = useTranslation();
  const lineHeight = usePreferencesStore((state) => state.editorLineHeight);
  const paragraphSpacing = usePreferencesStore((state) => state.editorParagraphSpacing);
  const project = useProjectStore((state) => state.currentProject);
  const projectId = project?.id ?? null;
  const projectPath = project?.path ?? "";
  const store = (write: Promise<void>) =>
    void write.catch((error: unknown) => console.error("Failed to save the preference:", error));

  return (
    <>
      <select
        title={t("toolbar.lineSpacing")}
        aria-label={t("toolbar.lineSpacing")}
        className="rounded border bg-background px-1 py-0.5 text-sm"
        value={String(lineHeight)}
        onChange={(event) =>
          store(
            usePreferencesStore
              .getState()
              .setEditorLineHeight(projectId, projectPath, Number(event.target.value)),
          )
        }
      >
        {LINE_HEIGHTS.map((value) => (
          <option key={value} value={String(value)}>
            {lineHeightLabel(value, t)}
          </option>
        ))}
      </select>
      <select
        title={t("toolbar.paragraphSpacing")}
        aria-label={t("toolbar.paragraphSpacing")}
        className="rounded border bg-background px-1 py-0.5 text-sm"
        value={String(paragraphSpacing)}
        onChange={(event) =>
          store(
            usePreferencesStore
              .getState()
              .setEditorParagraphSpacing(projectId, projectPath, Number(event.target.value)),
          )
        }
      >
        {PARAGRAPH_SPACINGS.map((value) => (
          <option key={value} value={String(value)}>
            {value === 0 ? t("toolbar.noSpace") : `${value} pt`}
          </option>
        ))}
      </select>
    </>
  );
}

function AutocompleteButton({
  mode,
  onOpenSettings,
}: {
  mode: AutocompleteMode;
  onOpenSettings?: () => void;
}) {
  const { t } = useTranslation();
  const label = AUTOCOMPLETE_LABELS[mode];
  return (
    <button
      type="button"
      title={controlTitle(t(`toolbar.autocomplete.${mode}`), onOpenSettings !== undefined)}
      disabled={!onOpenSettings}
      className={`flex items-center gap-1 rounded px-2 py-1 text-sm hover:bg-accent ${DISABLED_CONTROL}`}
      onClick={onOpenSettings}
    >
      <Sparkles className={`h-4 w-4 ${mode === "off" ? "" : "animate-pulse text-primary"}`} aria-hidden />
      {t("toolbar.ai")}
      {label && <span>({label})</span>}
    </button>
  );
}

export function EditorToolbar(props: EditorToolbarProps) {
  const { t } = useTranslation();
  const [editor] = useLexicalComposerContext();
  const state = useToolbarState();
  const editing = props.mode === "editing";

  const setBlocks = (blockType: BlockType) =>
    editor.update(() =>
      $setBlocksType($getSelection(), () =>
        blockType === "paragraph" ? $createParagraphNode() : $createHeadingNode(blockType),
      ),
    );
  const formatButton = (format: "bold" | "italic" | "underline", title: string, Icon: typeof Bold) => (
    <ToolButton
      title={t(title)}
      active={state[format]}
      onClick={() => editor.dispatchCommand(FORMAT_TEXT_COMMAND, format)}
    >
      <Icon className="h-4 w-4" aria-hidden />
    </ToolButton>
  );

  return (
    <div
      className="flex shrink-0 flex-wrap items-center gap-0.5 border-b px-3 py-1"
      data-tour="editor-toolbar"
      data-testid="editor-toolbar"
    >
      <ToolButton title={t("toolbar.undo")} onClick={() => editor.dispatchCommand(UNDO_COMMAND, undefined)}>
        <Undo2 className="h-4 w-4" aria-hidden />
      </ToolButton>
      <ToolButton title={t("toolbar.redo")} onClick={() => editor.dispatchCommand(REDO_COMMAND, undefined)}>
        <Redo2 className="h-4 w-4" aria-hidden />
      </ToolButton>
      <Separator />
      <select
        title={t("toolbar.blockType")}
        aria-label={t("toolbar.blockType")}
        className="rounded border bg-background px-1 py-0.5 text-sm"
        value={state.blockType}
        onChange={(event) => setBlocks(event.target.value as BlockType)}
      >
        {BLOCK_TYPES.map((blockType) => (
          <option key={blockType} value={blockType}>
            {blockType === "paragraph"
              ? t("toolbar.normalText")
              : t("toolbar.heading", { level: blockType.slice(1) })}
          </option>
        ))}
      </select>
      <SpacingLists />
      <Separator />
      {formatButton("bold", "toolbar.bold", Bold)}
      {formatButton("italic", "toolbar.italic", Italic)}
      {formatButton("underline", "toolbar.underline", Underline)}
      <Separator />
      {ALIGN_BUTTONS.map(([alignment, Icon]) => (
        <ToolButton
          key={alignment}
          title={t(`toolbar.align.${alignment}`)}
          active={state.alignment === alignment}
          onClick={() => editor.dispatchCommand(FORMAT_ELEMENT_COMMAND, alignment)}
        >
          <Icon className="h-4 w-4" aria-hidden />
        </ToolButton>
      ))}
      <Separator />
      <ToolButton
        title={t("toolbar.bulletList")}
        onClick={() => editor.dispatchCommand(INSERT_UNORDERED_LIST_COMMAND, undefined)}
      >
        <List className="h-4 w-4" aria-hidden />
      </ToolButton>
      <ToolButton
        title={t("toolbar.numberedList")}
        onClick={() => editor.dispatchCommand(INSERT_ORDERED_LIST_COMMAND, undefined)}
      >
        <ListOrdered className="h-4 w-4" aria-hidden />
      </ToolButton>
      <ToolButton
        title={t("toolbar.quote")}
        onClick={() => editor.update(() => $setBlocksType($getSelection(), $createQuoteNode))}
      >
        <Quote className="h-4 w-4" aria-hidden />
      </ToolButton>
      <ToolButton
        title={t("toolbar.sceneBreak")}
        onClick={() => editor.dispatchCommand(INSERT_SCENE_BREAK, undefined)}
      >
        <Minus className="h-4 w-4" aria-hidden />
      </ToolButton>
      {editing && (
        <>
          <Separator />
          <button
            type="button"
            title={t(props.noteWriting ? "toolbar.saveNoteTitle" : "toolbar.addNoteTitle")}
            className={`flex items-center gap-1 rounded px-2 py-1 text-sm hover:bg-accent ${props.noteWriting ? "bg-emerald-100 text-emerald-700" : ""}`}
            onMouseDown={keepFocus}
            onClick={props.noteWriting ? props.onSaveNote : props.onStartNote}
          >
            <StickyNote className="h-4 w-4" aria-hidden />
            {t(props.noteWriting ? "toolbar.saveNote" : "toolbar.addNote")}
          </button>
        </>
      )}
      {props.hasNotes && (
        <>
          <Separator />
          <button
            type="button"
            title={t(props.notesShown ? "toolbar.hideNotes" : "toolbar.showNotes")}
            aria-pressed={props.notesShown}
            className={`rounded px-2 py-1 text-sm hover:bg-accent ${props.notesShown ? "bg-accent" : ""}`}
            onMouseDown={keepFocus}
            onClick={props.onToggleNotes}
          >
            {t("toolbar.scaffold")}
          </button>
          <ToolButton
            title={t(props.splitView ? "toolbar.exitSplitView" : "toolbar.splitView")}
            active={props.splitView}
            onClick={props.onToggleSplit}
          >
            <Columns2 className="h-4 w-4" aria-hidden />
          </ToolButton>
        </>
      )}
      {editing && (
        <>
          <Separator />
          <AutocompleteButton mode={props.autocompleteMode} onOpenSettings={props.onOpenSettings} />
        </>
      )}
    </div>
  );
}
