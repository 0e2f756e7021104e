// SPDX-License-Identifier: MIT
// The open document's stored text, its dirty state and the timing of its saves: the 1500 ms autosave, the
// chain of saves, the flush that makes the files current and the check before the writer leaves a
// document. A save that fails when the writer leaves is never passed over: the writer chooses to retry,
// keep editing or discard.

import { create } from "zustand";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import { dialog } from "@/bridge";
import i18n from "@/i18n";

import { readAutoSaveSwitch } from "./workspaceStorage";

export type EditorMode = "editing" | "suggesting" | "viewing";

/** Where a save goes; `onSaved` runs after each successful save. */
export interface SaveTarget {
  id: string;
  projectPath: string;
  isScene: boolean;
  onSaved?: () => void;
}

/** The writer's answer when the text could not be saved before leaving. */
export type SaveFailureChoice = "retry" | "keep" | "discard";

export const AUTOSAVE_DELAY_MS = 1500;

interface EditorState {
  content: string;
  contentChapterId: string | null;
  savedContent: string;
  editSeq: number;
  isDirty: boolean;
  reloadTrigger: number;
  /** Raised by every file read that reached the store; the editor loads only reads made after it opened. */
  loadCount: number;
  editorMode: EditorMode;
  saveTarget: SaveTarget | null;
  /** The text of the last failed save, until a save succeeds. */
  saveError: string | null;
  /** Set while the writer is asked what to do with text that could not be saved. */
  saveFailurePrompt: { error: string } | null;

  setContent: (text: string) => void;
  /** The change handler's first step: the first edit makes the store dirty at once. */
  markEdited: () => void;
  setLoadedContent: (text: string, documentKey: string) => void;
  setSaveTarget: (target: SaveTarget | null) => void;
  clearContent: () => void;
  loadContent: (projectPath: string, filePath: string, documentKey: string) => Promise<void>;
  saveContent: (id: string, projectPath: string, onSaved?: () => void, isScene?: boolean) => Promise<void>;
  saveNow: () => Promise<void>;
  scheduleAutosave: () => void;
  cancelAutosave: () => void;
  flushPendingSave: () => Promise<void>;
  confirmAndFlush: () => Promise<boolean>;
  forceReload: () => void;
  setEditorMode: (mode: EditorMode) => void;
  setPreFlushHook: (hook: (() => void) | null) => void;
  answerSaveFailure: (choice: SaveFailureChoice) => void;
}

let autosaveTimer: ReturnType<typeof setTimeout> | null = null;
let saveInFlight: Promise<void> | null = null;
let preFlushHook: (() => void) | null = null;
let answerPrompt: ((choice: SaveFailureChoice) => void) | null = null;
let latestLoad = 0;

function ignore(): void {}

export const useEditorStore = create<EditorState>((set, get) => {
  const stopTimer = () => {
    if (autosaveTimer !== null) clearTimeout(autosaveTimer);
    autosaveTimer = null;
  };

  /** The edits are given up: the store forgets they were not saved. */
  const discardEdits = () => {
    stopTimer();
    set((state) => ({ savedContent: state.content, isDirty: false, saveError: null }));
  };

  const askAfterFailure = (error: string) =>
    new Promise<SaveFailureChoice>((resolve) => {
      answerPrompt = resolve;
      set({ saveFailurePrompt: { error } });
    });

  /**
   * After a flush: true once the file holds the text. Edits that arrived during the save are flushed
   * once more; a failed save asks the writer until the text is saved, kept or given up.
   */
  const settleBeforeLeaving = async (): Promise<boolean> => {
    let flushedAgain = false;
    while (get().isDirty) {
      const { saveError, saveTarget } = get();
      if (saveError === null && saveTarget !== null && !flushedAgain) {
        flushedAgain = true;
        await get().flushPendingSave();
        continue;
      }
      const choice = await askAfterFailure(saveError ?? i18n.t("editor.notSavedYet"));
      if (choice === "keep") return false;
      if (choice === "discard") {
        discardEdits();
        return true;
      }
      flushedAgain = false;
      await get().flushPendingSave();
    }
    return true;
  };

  return {
    content: "",
    contentChapterId: null,
    savedContent: "",
    editSeq: 0,
    isDirty: false,
    reloadTrigger: 0,
    loadCount: 0,
    editorMode: "editing",
    saveTarget: null,
    saveError: null,
    saveFailurePrompt: null,

    setContent: (text) => {
      const state = get();
      if (text === state.content && !(state.isDirty && text === state.savedContent)) return;
      const dirty = text !== state.savedContent;
      set({ content: text, isDirty: dirty, editSeq: dirty ? state.editSeq + 1 : state.editSeq });
      if (!dirty) stopTimer();
      else if (readAutoSaveSwitch()) get().scheduleAutosave();
    },

    markEdited: () => {
      if (get().isDirty) return;
      set((state) => ({ isDirty: true, editSeq: state.editSeq + 1 }));
      if (readAutoSaveSwitch()) get().scheduleAutosave();
    },

    setLoadedContent: (text, documentKey) => {
      stopTimer();
      set({
        content: text,
        savedContent: text,
        contentChapterId: documentKey,
        isDirty: false,
        saveError: null,
      });
    },

    setSaveTarget: (target) => set({ saveTarget: target }),

    clearContent: () => {
      stopTimer();
      set({ content: "", savedContent: "", contentChapterId: null, isDirty: false, saveError: null });
    },

    loadContent: async (projectPath, filePath, documentKey) => {
      const request = ++latestLoad;
      try {
        const text = await CommandApi.readChapterContent(projectPath, filePath);
        // A read overtaken by a later one (another document was opened meanwhile) is dropped.
        if (request !== latestLoad) return;
        set((state) => ({
          content: text,
          savedContent: text,
          contentChapterId: documentKey,
          isDirty: false,
          saveError: null,
          loadCount: state.loadCount + 1,
        }));
      } catch (error) {
        console.error("Failed to load content:", error);
        throw error;
      }
    },

    saveContent: (id, projectPath, onSaved, isScene = false) => {
      stopTimer();
      const previous = saveInFlight;
      const run = (async () => {
        await previous?.catch(ignore);
        const { content, editSeq, contentChapterId } = get();
        // Another document's text never goes to this id (the open document changed while this waited).
        if (contentChapterId !== id) return;
        try {
          if (isScene) await CommandApi.saveSceneContent(id, projectPath, content);
          else await CommandApi.saveChapterContent(id, projectPath, content);
        } catch (error) {
          console.error("Failed to save content:", error);
          if (get().contentChapterId === contentChapterId) set({ saveError: errorText(error) });
          throw error;
        }
        const now = get();
        if (now.contentChapterId === contentChapterId) {
          set({
            savedContent: content,
            isDirty: now.editSeq !== editSeq && now.content !== content,
            saveError: null,
          });
        }
        onSaved?.();
      })();
      saveInFlight = run;
      void run.catch(ignore).finally(() => {
        if (saveInFlight === run) saveInFlight = null;
      });
      return run;
    },

    saveNow: async () => {
      const { saveTarget, isDirty } = get();
      if (!saveTarget || !isDirty) return;
      await get().saveContent(saveTarget.id, saveTarget.projectPath, saveTarget.onSaved, saveTarget.isScene);
    },

    scheduleAutosave: () => {
      stopTimer();
      autosaveTimer = setTimeout(() => {
        autosaveTimer = null;
        // While the writer types on, the text is exported only at a pause, which schedules its own save:
        // until then there is nothing new to write.
        if (get().content === get().savedContent) return;
        get().saveNow().catch(ignore);
      }, AUTOSAVE_DELAY_MS);
    },

    cancelAutosave: stopTimer,

    flushPendingSave: async () => {
      stopTimer();
      preFlushHook?.();
      const { isDirty, saveTarget } = get();
      if (isDirty && saveTarget) await get().saveNow().catch(ignore);
      else await saveInFlight?.catch(ignore);
    },

    confirmAndFlush: async () => {
      const { isDirty, saveTarget } = get();
      if (!isDirty || !saveTarget || readAutoSaveSwitch()) {
        await get().flushPendingSave();
        return settleBeforeLeaving();
      }
      const save = await dialog.ask(i18n.t("editor.unsavedQuestion"), {
        title: i18n.t("editor.unsavedTitle"),
        kind: "warning",
      });
      if (!save) {
        discardEdits();
        return true;
      }
      await get().flushPendingSave();
      return settleBeforeLeaving();
    },

    forceReload: () => set((state) => ({ reloadTrigger: state.reloadTrigger + 1 })),

    setEditorMode: (mode) => set({ editorMode: mode }),

    setPreFlushHook: (hook) => {
      preFlushHook = hook;
    },

    answerSaveFailure: (choice) => {
      const resolve = answerPrompt;
      answerPrompt = null;
      set({ saveFailurePrompt: null });
      resolve?.(choice);
    },
  };
});
