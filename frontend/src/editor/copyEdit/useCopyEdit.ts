// SPDX-License-Identifier: MIT
// The copy edit dialog's state and actions: running the copy edit of the open chapter, the writer's
// working copy, and taking the AI's text, the working copy or a review in the editor. The results belong
// to the chapter they were made for.

import type { LexicalEditor } from "lexical";
import { useRef, useState, type RefObject } from "react";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import { dialog } from "@/bridge";
import { scriptedChatResponse } from "@/scripted/scriptedAnswers";
import i18n from "@/i18n";
import { useChatStore } from "@/stores/chatStore";
import { useProjectStore } from "@/stores/projectStore";

import type { EditorDocument } from "../editorDocument";
import { cleanCopyEditAnswer, looksTruncated } from "./copyEditAnswer";
import { loadAndSave, storedTextOf } from "./editorText";

/** A running demo's scripted copy edit and what it reports. */
const DEMO_COPY_EDIT = { delayMs: 2500, tokens: 2500, cost: 0.038 };

export interface CopyEditResult {
  /** The document the copy edit was made for. */
  documentKey: string;
  /** The chapter text that was sent. */
  chapter: string;
  edited: string;
  notes: string;
  tokens: number;
  cost: number;
  truncated: boolean;
}

export function useCopyEdit(
  editorRef: RefObject<LexicalEditor | null>,
  document: EditorDocument | null,
  documentKey: string | null,
  startReview: (original: string, revised: string, notes: string) => void,
) {
  const [open, setOpen] = useState(false);
  const [running, setRunning] = useState(false);
  const [stored, setResult] = useState<CopyEditResult | null>(null);
  const [working, setWorking] = useState("");
  const [error, setError] = useState<string | null>(null);
  const run = useRef(0);
  // Another chapter's results are not shown.
  const result = stored?.documentKey === documentKey ? stored : null;

  /** Opens the dialog on the open chapter, or tells the writer to open one. */
  const start = () => {
    if (!document) {
      void dialog.message(i18n.t("copyEdit.openChapterFirst"), { kind: "info" });
      return;
    }
    setOpen(true);
  };

  const copyEdit = async () => {
    const project = useProjectStore.getState().currentProject;
    if (!project || !document || !documentKey) return;
    const mine = ++run.current;
    const chapter = storedTextOf(editorRef.current);
    setRunning(true);
    setError(null);
    try {
      const model = useChatStore.getState().selectedModel;
      const answer = await (scriptedChatResponse((story) => story.copyEditResponse, DEMO_COPY_EDIT.delayMs, {
        ...DEMO_COPY_EDIT,
        model,
      }) ?? CommandApi.copyEdit(project.id, project.path, document.chapterId, chapter, model));
      if (run.current !== mine) return;
      const { edited, notes } = cleanCopyEditAnswer(answer.message, chapter);
      const truncated = looksTruncated(chapter, edited);
      setResult({
        documentKey,
        chapter,
        edited,
        notes,
        tokens: answer.tokens_used,
        cost: answer.cost_usd,
        truncated,
      });
      setWorking(edited === "" ? chapter : edited);
    } catch (failure) {
      if (run.current !== mine) return;
      console.error("Copy edit failed:", failure);
      setError(i18n.t("copyEdit.failed", { error: errorText(failure) }));
    } finally {
      if (run.current === mine) setRunning(false);
    }
  };

  const close = () => setOpen(false);

  /** Loads `text` into the editor and saves it, unless it changes nothing. */
  const take = async (text: string, chapter: string) => {
    if (text === "" || text === chapter) {
      void dialog.message(i18n.t("copyEdit.nothingToApply"), { kind: "info" });
      return;
    }
    close();
    await loadAndSave(editorRef.current, text);
  };

  const reviewInEditor = () => {
    if (!result || result.edited === "") return;
    close();
    startReview(result.chapter, working === "" ? result.edited : working, result.notes);
  };

  return {
    open,
    running,
    result,
    working,
    error,
    setWorking,
    start,
    close,
    copyEdit: () => void copyEdit(),
    reviewInEditor,
    acceptAll: () => void (result && take(result.edited, result.chapter)),
    applyPanel: () => void (result && take(working, result.chapter)),
  };
}

export type CopyEditSession = ReturnType<typeof useCopyEdit>;
