// SPDX-License-Identifier: MIT
// The story bible as plain Markdown text: a preview first, a spell-checked text area on the toggle, counts,
// and Cancel, Reset and Save.

import Markdown from "react-markdown";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import { usePreferencesStore } from "@/stores/preferencesStore";

import { textCounts } from "./counts";
import { Modal } from "./Modal";

const PREVIEW_ELEMENTS = [
  "h1",
  "h2",
  "h3",
  "h4",
  "p",
  "ul",
  "ol",
  "li",
  "strong",
  "em",
  "blockquote",
  "code",
  "pre",
  "hr",
];

export interface StoryBibleEditorProps {
  initialText: string;
  onSave: (text: string) => void;
  onCancel: () => void;
}

export function StoryBibleEditor({ initialText, onSave, onCancel }: StoryBibleEditorProps) {
  const { t } = useTranslation();
  const locale = usePreferencesStore((state) => state.locale);
  const [text, setText] = useState(initialText);
  const [editing, setEditing] = useState(false);
  const counts = textCounts(text);
  return (
    <Modal
      title={t("storyBibleEditor.title")}
      closeLabel={t("storyBibleEditor.close")}
      onClose={onCancel}
      className="h-[85vh] w-[90vw] max-w-[56rem]"
      footer={
        <>
          <span className="mr-auto text-xs text-gray-500" data-editor-counts>
            {t("storyBibleEditor.characters", { n: counts.characters })} ·{" "}
            {t("storyBibleEditor.words", { n: counts.words })}
          </span>
          <button type="button" onClick={onCancel} className="rounded bg-gray-100 px-3 py-1 text-sm">
            {t("storyBibleEditor.cancel")}
          </button>
          <button
            type="button"
            onClick={() => setText(initialText)}
            className="rounded bg-gray-100 px-3 py-1 text-sm"
          >
            {t("storyBibleEditor.reset")}
          </button>
          <button
            type="button"
            onClick={() => onSave(text)}
            className="rounded bg-indigo-600 px-3 py-1 text-sm text-white"
          >
            {t("storyBibleEditor.save")}
          </button>
        </>
      }
    >
      <div className="mb-2 flex items-center justify-between text-xs text-gray-500">
        <span>{editing ? t("storyBibleEditor.editMode") : t("storyBibleEditor.previewMode")}</span>
        <button
          type="button"
          onClick={() => setEditing(!editing)}
          className="rounded bg-gray-100 px-2 py-0.5"
        >
          {editing ? t("storyBibleEditor.preview") : t("storyBibleEditor.edit")}
        </button>
      </div>
      {editing ? (
        <textarea
          value={text}
          onChange={(event) => setText(event.target.value)}
          spellCheck
          lang={locale}
          placeholder={t("storyBibleEditor.placeholder")}
          className="h-[60vh] w-full resize-none rounded border border-gray-300 p-2 font-mono text-sm"
        />
      ) : text ? (
        <div className="story-bible-markdown" data-story-bible-preview>
          <Markdown allowedElements={PREVIEW_ELEMENTS} unwrapDisallowed skipHtml>
            {text}
          </Markdown>
        </div>
      ) : (
        <p className="italic text-gray-500">{t("storyBibleEditor.noContent")}</p>
      )}
    </Modal>
  );
}
