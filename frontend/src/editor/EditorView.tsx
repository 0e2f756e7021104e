// SPDX-License-Identifier: MIT
// The writing view: header, writing column and the editor's plug-ins. Each document gets a fresh editor
// instance; EditorStore holds its stored text and saves it.

import { LexicalComposer } from "@lexical/react/LexicalComposer";
import { ContentEditable } from "@lexical/react/LexicalContentEditable";
import { LexicalErrorBoundary } from "@lexical/react/LexicalErrorBoundary";
import { HistoryPlugin } from "@lexical/react/LexicalHistoryPlugin";
import { ListPlugin } from "@lexical/react/LexicalListPlugin";
import { RichTextPlugin } from "@lexical/react/LexicalRichTextPlugin";
import { useCallback, useEffect, useRef, type CSSProperties } from "react";
import { useTranslation } from "react-i18next";
import { useShallow } from "zustand/react/shallow";

import { windowEvents } from "@/shell/windowEvents";
import { useEditorStore } from "@/stores/editorStore";
import { usePreferencesStore, type Preferences } from "@/stores/preferencesStore";

import { EditorWordCount } from "./counts/WordCountBar";
import { EditorHeader } from "./EditorHeader";
import { documentKeyOf, type EditorDocument } from "./editorDocument";
import { EDITOR_NAMESPACE, EDITOR_NODES } from "./editorNodes";
import { EDITOR_THEME } from "./editorTheme";
import "./editor.css";
import { AutocorrectPlugin } from "./plugins/AutocorrectPlugin";
import { DocumentSyncPlugin } from "./plugins/DocumentSyncPlugin";
import { EditableModePlugin } from "./plugins/EditableModePlugin";
import { EditorCommandPlugin } from "./plugins/EditorCommandPlugin";
import { KeysPlugin } from "./plugins/KeysPlugin";
import { ReadAloudPlugin } from "./plugins/ReadAloudPlugin";
import { SelectionStorePlugin } from "./plugins/SelectionStorePlugin";
import { TypewriterPlugin } from "./plugins/TypewriterPlugin";
import { ViewMemoryPlugin } from "./plugins/ViewMemoryPlugin";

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

export function EditorView(props: EditorViewProps) {
  const { t } = useTranslation();
  const { document, onSaved } = props;
  const key = document ? documentKeyOf(document) : null;
  const reloadTrigger = useEditorStore((state) => state.reloadTrigger);
  const mode = useEditorStore((state) => state.editorMode);
  const scroller = useRef<HTMLDivElement>(null);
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

  if (!props.projectOpen)
    return <Empty title={t("editor.noProjectTitle")} hint={t("editor.noProjectHint")} />;
  if (!document || !key) return <Empty title={t("editor.noChapterTitle")} hint={t("editor.noChapterHint")} />;

  const placeholder = mode === "editing" ? t("editor.placeholder") : t("editor.viewPlaceholder");
  const editable = mode !== "viewing";
  return (
    <div
      className="flex h-full min-h-0 flex-col"
      data-editor-document={key}
      style={editorStyleVariables(preferences)}
    >
      <EditorHeader document={document} onTitleSaved={props.onTitleSaved} onClose={() => void close()} />
      <div ref={scroller} className="min-h-0 flex-1 overflow-y-auto" data-tour="editor-area">
        <LexicalComposer
          key={`${key}:${reloadTrigger}`}
          initialConfig={{
            namespace: EDITOR_NAMESPACE,
            nodes: EDITOR_NODES,
            theme: EDITOR_THEME,
            editable,
            onError: (error) => console.error("Editor error:", error),
          }}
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
          <EditableModePlugin editable={editable} />
          <HistoryPlugin />
          <AutocorrectPlugin />
          <ListPlugin />
          <ViewMemoryPlugin documentKey={key} scroller={scroller} />
          <DocumentSyncPlugin documentKey={key} />
          <KeysPlugin />
          <SelectionStorePlugin />
          <EditorCommandPlugin />
          <ReadAloudPlugin />
          {preferences.typewriterScrollEnabled && <TypewriterPlugin scroller={scroller} />}
        </LexicalComposer>
      </div>
      <EditorWordCount document={document} documentKey={key} />
    </div>
  );
}
