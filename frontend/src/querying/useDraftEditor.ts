// SPDX-License-Identifier: MIT
// The editing rule the letter builder and the synopsis generator share: a list of the project's records, a
// form, and what Save does with the selected record. A screen whose Save writes over the open record keeps
// a new record open once stored; the other kind keeps an update flag, set by "+" and by a generation and
// cleared by selecting and by saving, so a stored record edited by hand is saved as a new one and is
// overwritten only after the AI service wrote a new text for it.

import { useState } from "react";

import type { CommandReplies } from "@/api/commandReplies";
import { errorText } from "@/api/errors";
import type { StoryContent } from "@/records/storyContent";
import i18n from "@/i18n";

import {
  askToConfirm,
  generateWithAi,
  showMessage,
  useProjectRecords,
  type ListCommand,
} from "./projectRecords";

/** A form with a title and a content, the two a save needs. */
export interface DraftFields {
  title: string;
  content: string;
}

/** The texts of one screen, by their keys. */
export interface DraftTexts {
  generateFailed: string;
  /** Refuses a save without title or content. */
  incomplete: string;
  saved: string;
  /** Takes the error as `error`. */
  saveFailed: string;
  deleteConfirm: string;
}

/** One record of the list `N`. */
export type ListedRecord<N extends ListCommand> = CommandReplies[N][number];

export interface DraftEditorSpec<N extends ListCommand, F extends DraftFields> {
  list: N;
  loadFailure: string;
  empty: F;
  /** The form once `record` is selected. */
  fieldsOf: (record: ListedRecord<N>, fields: F) => F;
  /** The message key that refuses a generation of these fields, or null. */
  refuseGeneration?: (fields: F) => string | null;
  generate: (fields: F, model: string | undefined) => Promise<string>;
  /** The text a running demo's novel gives in place of a generation. */
  scripted: (story: StoryContent) => string;
  /** Whether Save writes over the selected record always ("open") or only after a generation ("generated"). */
  overwrites: "open" | "generated";
  /** Stores the form over `recordId`, or as a new record when it is null; answers the stored record's id. */
  save: (recordId: string | null, fields: F) => Promise<string>;
  remove: (record: ListedRecord<N>) => Promise<unknown>;
  texts: DraftTexts;
}

export function useDraftEditor<N extends ListCommand, F extends DraftFields>(
  projectId: string,
  spec: DraftEditorSpec<N, F>,
) {
  type R = ListedRecord<N>;
  const { records, reload } = useProjectRecords(spec.list, projectId, spec.loadFailure);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const selected = (records as R[]).find((record) => record.id === selectedId) ?? null;
  const [fields, setFields] = useState<F>(spec.empty);
  const [updating, setUpdating] = useState(false);
  const [generating, setGenerating] = useState(false);
  const [saving, setSaving] = useState(false);

  const select = (record: R) => {
    setSelectedId(record.id);
    setUpdating(false);
    setFields((current) => spec.fieldsOf(record, current));
  };
  const startNew = () => {
    setSelectedId(null);
    setFields(spec.empty);
    setUpdating(true);
  };
  const generate = async () => {
    const refusal = spec.refuseGeneration?.(fields) ?? null;
    if (refusal !== null) {
      await showMessage(i18n.t(refusal));
      return;
    }
    setGenerating(true);
    try {
      const text = await generateWithAi(
        i18n.t(spec.texts.generateFailed),
        (model) => spec.generate(fields, model),
        spec.scripted,
      );
      if (text !== null) {
        setFields((current) => ({ ...current, content: text }));
        setUpdating(true);
      }
    } finally {
      setGenerating(false);
    }
  };
  const save = async () => {
    if (fields.title === "" || fields.content === "") {
      await showMessage(i18n.t(spec.texts.incomplete));
      return;
    }
    setSaving(true);
    try {
      const overwrite = selected !== null && (spec.overwrites === "open" || updating);
      const storedId = await spec.save(overwrite ? selected.id : null, fields);
      await reload();
      if (spec.overwrites === "open") setSelectedId(storedId);
      setUpdating(false);
      await showMessage(i18n.t(spec.texts.saved));
    } catch (error) {
      await showMessage(i18n.t(spec.texts.saveFailed, { error: errorText(error) }));
    } finally {
      setSaving(false);
    }
  };
  const remove = async (record: R) => {
    if (!(await askToConfirm(i18n.t(spec.texts.deleteConfirm)))) return;
    try {
      await spec.remove(record);
      await reload();
      if (selectedId === record.id) {
        setSelectedId(null);
        setFields(spec.empty);
      }
    } catch (error) {
      console.error("Failed to delete:", error);
    }
  };
  const update = (key: keyof F, value: string) => setFields((current) => ({ ...current, [key]: value }));
  return { records, selected, fields, generating, saving, select, startNew, generate, save, remove, update };
}
