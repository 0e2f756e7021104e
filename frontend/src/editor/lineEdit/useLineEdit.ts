// SPDX-License-Identifier: MIT
// The line edit dialog's state and actions: generating the sentence edits of the passage, the writer's
// decisions on each, the blueprint switch and putting the accepted rewrites into the chapter.

import type { LexicalEditor } from "lexical";
import { useRef, useState, type RefObject } from "react";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import { dialog } from "@/bridge";
import { scriptedChatResponse } from "@/scripted/scriptedAnswers";
import i18n from "@/i18n";
import { useChatStore } from "@/stores/chatStore";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";

import type { EditorDocument } from "../editorDocument";
import { keepLabelledRevision } from "../labelledRevision";
import { ManuscriptMarkdown } from "../markdown/manuscriptMarkdown";
import { applyAcceptedEdits, parseLineEditAnswer, type LineEditItem } from "./lineEditAnswer";
import { lineEditSource, putLineEdit, type LineEditSource } from "./lineEditSource";

export const LINE_EDIT_REVISION = "Before Line Edit";
/** The story bible goes along up to this many characters. */
export const STORY_BIBLE_LIMIT = 4000;
/** The pause before generating again after the blueprint switch changed. */
export const REGENERATE_DELAY_MS = 100;
/** A running demo's scripted line edit and what it reports. */
const DEMO_LINE_EDIT = { delayMs: 2000, tokens: 1800, cost: 0.027 };

/** What the shown results were made with. */
export interface LineEditResults {
  items: LineEditItem[];
  withBlueprint: boolean;
  model: string;
  cost: number;
}

/** The passage of the open dialog; null while it is closed. */
interface OpenDialog {
  source: LineEditSource;
}

export function useLineEdit(editorRef: RefObject<LexicalEditor | null>, document: EditorDocument | null) {
  const [dialogState, setDialogState] = useState<OpenDialog | null>(null);
  const [results, setResults] = useState<LineEditResults | null>(null);
  const [useBlueprint, setUseBlueprint] = useState(false);
  const [generating, setGenerating] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // The run whose answer is awaited; closing or a newer run drops an older answer.
  const run = useRef(0);

  const generate = async (source: LineEditSource, withBlueprint: boolean, atOpening: boolean) => {
    const project = useProjectStore.getState().currentProject;
    const mine = ++run.current;
    setResults(null);
    if (!project) {
      setError(i18n.t("lineEdit.noProject"));
      return;
    }
    setError(null);
    setGenerating(true);
    const { selectedModel, storyBible } = useChatStore.getState();
    try {
      const answer = await (scriptedChatResponse((story) => story.lineEditResponse, DEMO_LINE_EDIT.delayMs, {
        ...DEMO_LINE_EDIT,
        model: selectedModel,
      }) ??
        CommandApi.lineEdit(project.id, project.path, source.text, withBlueprint, selectedModel, {
          contextParagraph: source.contextParagraph,
          storyBible: storyBible ? storyBible.slice(0, STORY_BIBLE_LIMIT) : null,
          jsonFormat: true,
        }));
      if (run.current !== mine) return;
      const items = parseLineEditAnswer(answer.message);
      setResults({ items, withBlueprint, model: answer.model, cost: answer.cost_usd });
    } catch (failure) {
      if (run.current !== mine) return;
      const key = atOpening ? "lineEdit.startFailed" : "lineEdit.generateFailed";
      setError(i18n.t(key, { error: errorText(failure) }));
    } finally {
      if (run.current === mine) setGenerating(false);
    }
  };

  /** Opens the dialog on the passage in view, or tells the writer to select one. */
  const start = () => {
    const source = lineEditSource(editorRef.current);
    if (!source) {
      void dialog.message(i18n.t("lineEdit.selectFirst"), { kind: "info" });
      return;
    }
    setDialogState({ source });
    setUseBlueprint(false);
    void generate(source, false, true);
  };

  const close = () => {
    run.current += 1;
    setDialogState(null);
    setResults(null);
    setGenerating(false);
    setError(null);
  };

  const regenerate = () => {
    if (dialogState) void generate(dialogState.source, useBlueprint, false);
  };

  /** The blueprint switch: results made the other way are regenerated once the writer agrees. */
  const switchBlueprint = async (on: boolean) => {
    if (!dialogState) return;
    if (!results || results.withBlueprint === on) {
      setUseBlueprint(on);
      return;
    }
    const question = on ? "lineEdit.regenerateWith" : "lineEdit.regenerateWithout";
    if (!(await dialog.ask(i18n.t(question), { kind: "info" }))) return;
    setUseBlueprint(on);
    setResults(null);
    const { source } = dialogState;
    window.setTimeout(() => void generate(source, on, false), REGENERATE_DELAY_MS);
  };

  const updateItem = (index: number, change: Partial<LineEditItem>) =>
    setResults((current) =>
      current
        ? {
            ...current,
            items: current.items.map((item, at) => (at === index ? { ...item, ...change } : item)),
          }
        : current,
    );

  /** Puts the accepted rewrites into the chapter behind a labelled revision, and closes. */
  const apply = () => {
    const editor = editorRef.current;
    if (!dialogState || !results) return;
    const { source } = dialogState;
    const result = applyAcceptedEdits(source.text, results.items);
    close();
    if (editor && document) {
      keepLabelledRevision(document, ManuscriptMarkdown.writeStoredText(editor), LINE_EDIT_REVISION);
    }
    if (editor && putLineEdit(editor, source, result)) {
      void useEditorStore.getState().flushPendingSave();
    } else {
      void dialog.message(i18n.t("lineEdit.applyFailed"), { kind: "error" });
    }
  };

  return {
    open: dialogState !== null,
    text: dialogState?.source.text ?? "",
    results,
    useBlueprint,
    generating,
    error,
    start,
    close,
    regenerate,
    switchBlueprint: (on: boolean) => void switchBlueprint(on),
    accept: (index: number) => updateItem(index, { accepted: true }),
    reject: (index: number) => updateItem(index, { accepted: false }),
    startEditing: (index: number) => updateItem(index, { editing: true }),
    cancelEditing: (index: number) => updateItem(index, { editing: false }),
    saveEdit: (index: number, rewrite: string) =>
      updateItem(index, { rewrite, editing: false, accepted: true, manuallyEdited: true }),
    apply,
  };
}

export type LineEditSession = ReturnType<typeof useLineEdit>;
