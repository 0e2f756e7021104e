// SPDX-License-Identifier: MIT
// The editor's header: the document title (a chapter's can be edited), the live word count, the mode
// switch, and the Save and close buttons.

import { Save, X } from "lucide-react";
import { useMemo, useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";

import { CommandApi } from "@/api/commandApi";
import { useEditorStore, type EditorMode } from "@/stores/editorStore";

import type { EditorDocument } from "./editorDocument";
import { countMarkdownWords } from "@/text/wordCount";

const MODES: { mode: EditorMode; label: string }[] = [
  { mode: "editing", label: "editor.modeEditing" },
  { mode: "suggesting", label: "editor.modeSuggesting" },
  { mode: "viewing", label: "editor.modeViewing" },
];

interface EditorHeaderProps {
  document: EditorDocument;
  onTitleSaved: () => void;
  /** The close button: the view asks EditorStore whether the document may close. */
  onClose: () => void;
  /** The Save button: the view saves a note being written, then the document. */
  onSave: () => void;
}

function TitleEditor({ document, onTitleSaved }: Pick<EditorHeaderProps, "document" | "onTitleSaved">) {
  const { t } = useTranslation();
  const [draft, setDraft] = useState<string | null>(null);
  const title = document.scene ? document.scene.title : document.chapterTitle;

  const save = async () => {
    const trimmed = (draft ?? "").trim();
    if (trimmed === "") return;
    try {
      await CommandApi.updateChapterTitle(document.chapterId, document.projectPath, trimmed);
      onTitleSaved();
      setDraft(null);
    } catch (error) {
      console.error("Failed to update chapter title:", error);
    }
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") void save();
    if (event.key === "Escape") setDraft(null);
  };

  if (draft !== null) {
    return (
      <span className="flex items-center gap-2">
        <input
          className="rounded border px-2 py-0.5 text-lg font-semibold"
          value={draft}
          autoFocus
          onChange={(event) => setDraft(event.target.value)}
          onKeyDown={onKeyDown}
        />
        <button type="button" className="rounded border px-2 text-sm" onClick={() => void save()}>
          {t("editor.save")}
        </button>
        <button type="button" className="rounded border px-2 text-sm" onClick={() => setDraft(null)}>
          {t("editor.cancel")}
        </button>
      </span>
    );
  }
  if (document.scene) return <h1 className="text-lg font-semibold">{title}</h1>;
  return (
    <h1
      className="cursor-pointer text-lg font-semibold"
      title={t("editor.editTitle")}
      onClick={() => setDraft(title)}
    >
      {title}
    </h1>
  );
}

export function EditorHeader({ document, onTitleSaved, onClose, onSave }: EditorHeaderProps) {
  const { t, i18n } = useTranslation();
  const content = useEditorStore((state) => state.content);
  const isDirty = useEditorStore((state) => state.isDirty);
  const mode = useEditorStore((state) => state.editorMode);
  const setMode = useEditorStore((state) => state.setEditorMode);
  const count = useMemo(() => countMarkdownWords(content), [content]);
  const words = new Intl.NumberFormat(i18n.language).format(count);
  const kind = document.scene ? t("editor.scene") : (document.chapterStatus ?? t("editor.draft"));
  const saveTitle = isDirty
    ? `${t("editor.unsavedChanges")} · ${t("editor.saveShortcut")}`
    : t("editor.saveShortcut");

  return (
    <header className="flex shrink-0 items-center justify-between border-b px-4 py-2">
      <div>
        <TitleEditor document={document} onTitleSaved={onTitleSaved} />
        <p className="text-xs text-muted-foreground" data-testid="editor-word-count">
          {words} {t("editor.words")} • {kind}
        </p>
      </div>
      <div className="flex items-center gap-2">
        <div className="flex rounded-md border" data-tour="mode-selector">
          {MODES.map(({ mode: value, label }) => (
            <button
              key={value}
              type="button"
              aria-pressed={mode === value}
              className={`px-2 py-1 text-sm ${mode === value ? "bg-accent font-medium" : ""}`}
              onClick={() => setMode(value)}
            >
              {t(label)}
            </button>
          ))}
        </div>
        <button
          type="button"
          title={saveTitle}
          data-dirty={isDirty}
          className="flex items-center gap-1 rounded-md border px-2 py-1 text-sm"
          onClick={onSave}
        >
          <Save className="h-4 w-4" aria-hidden />
          {t("editor.save")}
          {isDirty && <span className="h-2 w-2 rounded-full bg-amber-500" aria-hidden />}
        </button>
        <button
          type="button"
          title={t("editor.closeFile")}
          aria-label={t("editor.closeFile")}
          className="rounded-md p-1 hover:bg-accent"
          onClick={onClose}
        >
          <X className="h-4 w-4" aria-hidden />
        </button>
      </div>
    </header>
  );
}
