// SPDX-License-Identifier: MIT
// The writing view: header, toolbar, the notes column, writing column and comments panel, and the editor's
// plug-ins. Each document gets a fresh editor instance; EditorStore holds its stored text and saves it.
// The notes switches belong to the view and outlast document switches.

import { LexicalComposer } from "@lexical/react/LexicalComposer";
import { ContentEditable } from "@lexical/react/LexicalContentEditable";
import { LexicalErrorBoundary } from "@lexical/react/LexicalErrorBoundary";
import { HistoryPlugin } from "@lexical/react/LexicalHistoryPlugin";
import { ListPlugin } from "@lexical/react/LexicalListPlugin";
import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { RichTextPlugin } from "@lexical/react/LexicalRichTextPlugin";
import type { LexicalEditor } from "lexical";
import {
  useCallback,
  useEffect,
  useEffectEvent,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type RefObject,
} from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";

import { completionNames } from "@/checking/storyVocabulary";
import { useStoryNames } from "@/checking/useStoryNames";
import { windowEvents } from "@/events/windowEvents";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";
import { usePreferencesStore, type Preferences } from "@/stores/preferencesStore";

import { AutocompletePlugin } from "./autocomplete/AutocompletePlugin";
import { useAutocompleteSettings } from "./autocomplete/autocompleteSettings";
import { NameCompletionPlugin } from "./autocomplete/NameCompletionPlugin";
import { CheckMarksPlugin } from "./checkMarks/CheckMarksPlugin";
import { ChapterOutline } from "./chapterTools/ChapterOutline";
import { useChapterTools } from "./chapterTools/useChapterTools";
import { CommentsPanel } from "./comments/CommentsPanel";
import { CopyEditDialog } from "./copyEdit/CopyEditDialog";
import { CopyEditReviewBar } from "./copyEdit/CopyEditReviewBar";
import { useCopyEdit } from "./copyEdit/useCopyEdit";
import { useCopyEditReview, type CopyEditReviewSession } from "./copyEdit/useCopyEditReview";
import { useCommentMarkerClicks } from "./comments/markerClick";
import { useChapterComments, type ChapterComments } from "./comments/useChapterComments";
import { EditorWordCount } from "./counts/WordCountBar";
import { EditorHeader } from "./EditorHeader";
import { documentKeyOf, type EditorDocument } from "./editorDocument";
import { EDITOR_NAMESPACE, EDITOR_NODES } from "./editorNodes";
import { EDITOR_THEME } from "./editorTheme";
import "./editor.css";
import { FindReplaceBar } from "./find/FindReplaceBar";
import { LineEditDialog } from "./lineEdit/LineEditDialog";
import { useLineEdit } from "./lineEdit/useLineEdit";
import { ManuscriptReport } from "./manuscriptReport/ManuscriptReport";
import type { ReportJump } from "./manuscriptReport/jumps";
import { findInProject, jumpToOccurrence, useFindStore } from "./find/findStore";
import { ProjectSearchResults } from "./find/ProjectSearchResults";
import { $saveNoteAtCaret, hasNotes } from "./notes/notes";
import { NotesColumn } from "./notes/NotesColumn";
import { PastePlugin } from "./paste/PastePlugin";
import { ProblemsPanel } from "./problems/ProblemsPanel";
import { AutocorrectPlugin } from "./plugins/AutocorrectPlugin";
import { DocumentSyncPlugin } from "./plugins/DocumentSyncPlugin";
import { EditableModePlugin } from "./plugins/EditableModePlugin";
import { EditorCommandPlugin } from "./plugins/EditorCommandPlugin";
import { KeysPlugin } from "./plugins/KeysPlugin";
import { ReadAloudPlugin } from "./plugins/ReadAloudPlugin";
import { SelectionStorePlugin } from "./plugins/SelectionStorePlugin";
import { ShortcutsPlugin } from "./plugins/ShortcutsPlugin";
import { TypewriterPlugin } from "./plugins/TypewriterPlugin";
import { ViewMemoryPlugin } from "./plugins/ViewMemoryPlugin";
import { SelectionAIToolbar } from "./selectionAI/SelectionAIToolbar";
import { SelectionReviewBar } from "./selectionAI/SelectionReviewBar";
import { useSelectionReview } from "./selectionAI/useSelectionReview";
import { EditorToolbar } from "./toolbar/EditorToolbar";

export interface EditorViewProps {
  projectOpen: boolean;
  /** The open chapter or scene; null when none is open or the chapter is not in the list. */
  document: EditorDocument | null;
  /** After each save: refresh the chapter list (and the scene list of a scene's chapter). */
  onSaved: () => void;
  onTitleSaved: () => void;
  /** The writer closed the document and its text is safe. */
  onClose: () => void;
  focusMode: boolean;
  /** Opens the settings window on its autocompletion tab; without it the AI button is pending. */
  onOpenSettings?: () => void;
  /** Each increase above 0 starts a line edit of the selection. */
  triggerLineEdit?: number;
  /** Each increase above 0 opens the copy edit of the open chapter. */
  triggerCopyEdit?: number;
}

/** The trigger values already answered; kept across views, so a view that mounts answers only new ones. */
const answeredTriggers = { lineEdit: 0, copyEdit: 0 };

/** Runs `start` whenever the counter `value` changes to a value above 0 that was not answered yet. */
function useTrigger(name: keyof typeof answeredTriggers, value: number, start: () => void) {
  const onTrigger = useEffectEvent(start);
  useEffect(() => {
    if (value === answeredTriggers[name]) return;
    answeredTriggers[name] = value;
    if (value > 0) onTrigger();
  }, [name, value]);
}

type StylePreferences = Pick<
  Preferences,
  | "editorFontSize"
  | "editorMeasureWidth"
  | "editorLineHeight"
  | "editorParagraphSpacing"
  | "manuscriptIndent"
  | "typewriterScrollEnabled"
  | "spellCheckEnabled"
  | "grammarCheckEnabled"
>;

/** The writing column's measures as the style sheet's variables. */
function editorStyleVariables(preferences: StylePreferences): CSSProperties {
  return {
    "--editor-font-size": `${preferences.editorFontSize}px`,
    "--editor-measure-width": preferences.editorMeasureWidth,
    "--editor-line-height": String(preferences.editorLineHeight),
    "--editor-paragraph-spacing": `${preferences.editorParagraphSpacing}pt`,
  } as CSSProperties;
}

function Empty({ title, hint }: { title: string; hint: string }) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-2 text-muted-foreground">
      <p className="text-lg font-medium">{title}</p>
      <p className="text-sm">{hint}</p>
    </div>
  );
}

/** The notes switches: turning split view on shows the notes, hiding the notes ends split view. */
function useNotesSwitches() {
  const [notesShown, setNotesShown] = useState(true);
  const [splitView, setSplitView] = useState(false);
  const toggleNotes = () => {
    if (notesShown) setSplitView(false);
    setNotesShown(!notesShown);
  };
  const toggleSplit = () => {
    if (!splitView) setNotesShown(true);
    setSplitView(!splitView);
  };
  return { notesShown, splitView, toggleNotes, toggleSplit };
}

type NotesSwitches = ReturnType<typeof useNotesSwitches>;

/** Opens the find bar and the project search on the menu's events. */
function useFindEvents() {
  useEffect(() => {
    const stops = [
      windowEvents.listen("editor:find", () => useFindStore.getState().openBar("find")),
      windowEvents.listen("editor:find-replace", () => useFindStore.getState().openBar("replace")),
      windowEvents.listen("editor:find-in-project", () =>
        findInProject(window.getSelection()?.toString() ?? ""),
      ),
    ];
    return () => stops.forEach((stop) => stop());
  }, []);
}

/** The find bar and the project search results of the open document. */
function FindArea({ editable }: { editable: boolean }) {
  const find = useFindStore();
  const projectId = useProjectStore((state) => state.currentProject?.id);
  const search = find.projectSearch?.projectId === projectId ? find.projectSearch : null;
  return (
    <>
      {find.mode !== null && editable && (
        <FindReplaceBar
          key={find.pendingFind?.seq ?? 0}
          mode={find.mode}
          onClose={find.closeBar}
          initialQuery={find.pendingFind?.query}
          initialIndex={find.pendingFind?.occurrence}
          openCount={find.openCount}
          onProjectSearch={(query, options) => void find.searchProject(query, options)}
        />
      )}
      {search && (
        <ProjectSearchResults
          query={search.query}
          hits={search.hits}
          onClose={find.closeResults}
          onOpenHit={(hit) =>
            void jumpToOccurrence(
              hit.chapterId,
              hit.sceneId,
              search.query || hit.matched,
              hit.occurrence,
            ).catch((error: unknown) => console.error("Opening the search hit failed:", error))
          }
        />
      )}
    </>
  );
}

/** The manuscript report: opened by "editor:check-manuscript", closed before it opens a finding. */
function useManuscriptReport() {
  const [open, setOpen] = useState(false);
  useEffect(() => windowEvents.listen("editor:check-manuscript", () => setOpen(true)), []);
  const close = useCallback(() => setOpen(false), []);
  const jump = useCallback(({ chapterId, sceneId, query, occurrence }: ReportJump) => {
    jumpToOccurrence(chapterId, sceneId, query, occurrence).catch((error: unknown) =>
      console.error("Opening the report's finding failed:", error),
    );
  }, []);
  return { open, close, jump };
}

/** Hands the document's editor instance to the view while it lives. */
function EditorHandle({ targetRef }: { targetRef: RefObject<LexicalEditor | null> }) {
  const [editor] = useLexicalComposerContext();
  useEffect(() => {
    targetRef.current = editor;
    return () => {
      if (targetRef.current === editor) targetRef.current = null;
    };
  }, [editor, targetRef]);
  return null;
}

interface DocumentEditorProps extends EditorViewProps {
  document: EditorDocument;
  documentKey: string;
  preferences: StylePreferences;
  notes: NotesSwitches;
  comments: ChapterComments;
  onCloseDocument: () => void;
  editorRef: RefObject<LexicalEditor | null>;
  copyReview: CopyEditReviewSession;
}

/** The parts of the view that act on the document's editor instance. */
function DocumentEditor(props: DocumentEditorProps) {
  const { t } = useTranslation();
  const [editor] = useLexicalComposerContext();
  const { document, documentKey: key, preferences, notes, comments } = props;
  const mode = useEditorStore((state) => state.editorMode);
  const content = useEditorStore((state) => state.content);
  const [noteWriting, setNoteWriting] = useState(false);
  const scroller = useRef<HTMLDivElement>(null);
  const selectionReview = useSelectionReview(editor, document);
  const autocompleteMode = useAutocompleteSettings((state) => state.mode);
  const storyNames = useStoryNames();
  const names = useMemo(() => completionNames(storyNames), [storyNames]);

  const saveNote = () => {
    editor.update(() => void $saveNoteAtCaret(), { discrete: true });
    setNoteWriting(false);
  };
  const save = async () => {
    if (noteWriting) {
      saveNote();
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    await useEditorStore.getState().flushPendingSave();
  };

  const editing = mode === "editing";
  const placeholder = editing
    ? t(noteWriting ? "editor.notePlaceholder" : "editor.placeholder")
    : t("editor.viewPlaceholder");
  const editable = mode !== "viewing";
  const notesHidden = !notes.notesShown || notes.splitView;
  return (
    <>
      <EditorHeader
        document={document}
        onTitleSaved={props.onTitleSaved}
        onClose={props.onCloseDocument}
        onSave={() => void save()}
      />
      <FindArea editable={editable} />
      {editable && !props.focusMode && (
        <EditorToolbar
          mode={mode}
          noteWriting={noteWriting}
          onStartNote={() => setNoteWriting(true)}
          onSaveNote={saveNote}
          onOpenSettings={props.onOpenSettings}
          notesShown={notes.notesShown}
          onToggleNotes={notes.toggleNotes}
          splitView={notes.splitView}
          onToggleSplit={notes.toggleSplit}
          hasNotes={hasNotes(content)}
          autocompleteMode={autocompleteMode}
        />
      )}
      <div className="flex min-h-0 flex-1">
        {notes.splitView && <NotesColumn stored={content} />}
        <div
          ref={scroller}
          className={`min-h-0 flex-1 overflow-y-auto ${notesHidden ? "scaffold-notes-hidden" : ""}`}
          data-tour="editor-area"
        >
          <div
            className={
              preferences.manuscriptIndent ? "editor-container manuscript-indent" : "editor-container"
            }
          >
            <RichTextPlugin
              contentEditable={
                <ContentEditable
                  className="editor-input"
                  spellCheck={!preferences.spellCheckEnabled && !preferences.grammarCheckEnabled}
                  aria-placeholder={placeholder}
                  placeholder={<div className="editor-placeholder">{placeholder}</div>}
                />
              }
              ErrorBoundary={LexicalErrorBoundary}
            />
          </div>
        </div>
        {mode === "suggesting" && (
          <CommentsPanel
            comments={comments.comments}
            onAdd={(text) => comments.add(editor, text)}
            onResolve={(id) => comments.resolve(editor, id)}
            onDelete={comments.remove}
          />
        )}
      </div>
      {props.copyReview.review ? (
        <CopyEditReviewBar review={props.copyReview.review} session={props.copyReview} />
      ) : (
        selectionReview.review && (
          <SelectionReviewBar
            review={selectionReview.review}
            onAccept={selectionReview.accept}
            onReject={selectionReview.close}
          />
        )
      )}
      <SelectionAIToolbar
        disabled={!editing || props.copyReview.review !== null}
        target={selectionReview.target}
        onReviewLoading={selectionReview.open}
        onReviewStart={selectionReview.show}
        onReviewCancel={selectionReview.close}
      />
      <EditableModePlugin editable={editable} />
      <HistoryPlugin />
      <AutocorrectPlugin />
      <ListPlugin />
      <ShortcutsPlugin />
      <PastePlugin />
      <ViewMemoryPlugin documentKey={key} scroller={scroller} />
      <DocumentSyncPlugin documentKey={key} />
      <KeysPlugin />
      <SelectionStorePlugin />
      <EditorCommandPlugin />
      <ReadAloudPlugin />
      <CheckMarksPlugin />
      <ChapterOutline />
      {editable && <AutocompletePlugin />}
      {editing && names.length > 0 && <NameCompletionPlugin names={names} />}
      <EditorHandle targetRef={props.editorRef} />
      {preferences.typewriterScrollEnabled && <TypewriterPlugin scroller={scroller} />}
    </>
  );
}

export function EditorView(props: EditorViewProps) {
  const { t } = useTranslation();
  const { document, onSaved } = props;
  const key = document ? documentKeyOf(document) : null;
  const reloadTrigger = useEditorStore((state) => state.reloadTrigger);
  const mode = useEditorStore((state) => state.editorMode);
  const notes = useNotesSwitches();
  const comments = useChapterComments(document?.projectPath ?? "", document?.chapterId ?? null);
  useCommentMarkerClicks();
  useFindEvents();
  const editorRef = useRef<LexicalEditor | null>(null);
  useChapterTools(editorRef);
  const lineEdit = useLineEdit(editorRef, document);
  const copyReview = useCopyEditReview(editorRef, document, key);
  const copyEdit = useCopyEdit(editorRef, document, key, copyReview.start);
  useTrigger("lineEdit", props.triggerLineEdit ?? 0, lineEdit.start);
  useTrigger("copyEdit", props.triggerCopyEdit ?? 0, copyEdit.start);
  const report = useManuscriptReport();
  const preferences = usePreferencesStore(
    useShallow((state): StylePreferences => ({
      editorFontSize: state.editorFontSize,
      editorMeasureWidth: state.editorMeasureWidth,
      editorLineHeight: state.editorLineHeight,
      editorParagraphSpacing: state.editorParagraphSpacing,
      manuscriptIndent: state.manuscriptIndent,
      typewriterScrollEnabled: state.typewriterScrollEnabled,
      spellCheckEnabled: state.spellCheckEnabled,
      grammarCheckEnabled: state.grammarCheckEnabled,
    })),
  );
  const { onClose } = props;
  const close = useCallback(async () => {
    if (await useEditorStore.getState().confirmAndFlush()) onClose();
  }, [onClose]);

  // Save target and loading follow the open document.
  useEffect(() => {
    const store = useEditorStore.getState();
    if (!document || !key) {
      store.setSaveTarget(null);
      store.clearContent();
      return;
    }
    store.setSaveTarget({
      id: key,
      projectPath: document.projectPath,
      isScene: document.scene !== null,
      onSaved,
    });
    if (store.contentChapterId !== key) store.clearContent();
    const filePath = document.scene ? document.scene.filePath : document.chapterFilePath;
    store.loadContent(document.projectPath, filePath, key).catch(() => undefined);
    // The document's identity and the reload counter decide; titles and callbacks may change freely.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key, document?.projectPath, reloadTrigger]);

  useEffect(() => () => void useEditorStore.getState().flushPendingSave(), []);

  useEffect(() => {
    if (!key) return;
    return windowEvents.listen("editor:close-file", () => void close());
  }, [key, close]);

  const dialogs = (
    <>
      <LineEditDialog session={lineEdit} />
      <CopyEditDialog session={copyEdit} />
      <ManuscriptReport open={report.open} onClose={report.close} onJump={report.jump} />
    </>
  );
  if (!props.projectOpen)
    return <Empty title={t("editor.noProjectTitle")} hint={t("editor.noProjectHint")} />;
  if (!document || !key) {
    return (
      <>
        <Empty title={t("editor.noChapterTitle")} hint={t("editor.noChapterHint")} />
        {dialogs}
      </>
    );
  }

  return (
    <div
      className="flex h-full min-h-0 flex-col"
      data-editor-document={key}
      style={editorStyleVariables(preferences)}
    >
      <LexicalComposer
        key={`${key}:${reloadTrigger}`}
        initialConfig={{
          namespace: EDITOR_NAMESPACE,
          nodes: EDITOR_NODES,
          theme: EDITOR_THEME,
          editable: mode !== "viewing",
          onError: (error) => console.error("Editor error:", error),
        }}
      >
        <DocumentEditor
          {...props}
          document={document}
          documentKey={key}
          preferences={preferences}
          notes={notes}
          comments={comments}
          onCloseDocument={() => void close()}
          editorRef={editorRef}
          copyReview={copyReview}
        />
      </LexicalComposer>
      <EditorWordCount document={document} documentKey={key} />
      {(preferences.spellCheckEnabled || preferences.grammarCheckEnabled) && (
        <ProblemsPanel editorRef={editorRef} />
      )}
      {dialogs}
    </div>
  );
}
