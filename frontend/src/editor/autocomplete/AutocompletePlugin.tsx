// SPDX-License-Identifier: MIT
// AI autocompletion in the editor: Cmd/Ctrl+L asks for continuations in the chosen mode; the answer shows
// as ghost text (Tab takes it, Esc or typing drops it) or, in the minimal mode, as a list to choose from.
// Only the newest request's answer is shown.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { mergeRegister } from "@lexical/utils";
import {
  $getRoot,
  $getSelection,
  $isRangeSelection,
  $setSelection,
  COMMAND_PRIORITY_HIGH,
  KEY_ARROW_DOWN_COMMAND,
  KEY_ARROW_UP_COMMAND,
  KEY_DOWN_COMMAND,
  KEY_ESCAPE_COMMAND,
  KEY_TAB_COMMAND,
  type BaseSelection,
  type LexicalEditor,
} from "lexical";
import { Loader2 } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import { sessionToken, useSessionStore } from "@/auth/session";
import { useChatStore } from "@/stores/chatStore";
import { useProjectStore } from "@/stores/projectStore";

import { InlineSuggestionNode } from "../nodes/InlineSuggestionNode";
import { AgentDraftDialog } from "./AgentDraftDialog";
import { useAutocompleteSettings } from "./autocompleteSettings";
import { fetchSuggestions, streamDraft, type GenerationRequest, type Suggestion } from "./generation";
import {
  acceptInlineSuggestion,
  insertContinuation,
  removeInlineSuggestions,
  showInlineSuggestion,
} from "./inlineEdits";
import { contextBlocks, contextTextOf, systemPrompt, UNTITLED_CHAPTER, type GeneratingMode } from "./prompts";
import { SuggestionList } from "./SuggestionList";
import { caretBox, suggestionListPlacement, type Placement } from "./suggestionList";

/** Fewer characters than this in the document (trimmed) give nothing to continue. */
export const MIN_CONTEXT_CHARACTERS = 20;

/** Cmd/Ctrl with the lower-case "l": with Shift the key is the line edit's. */
export function isAutocompleteKey(
  event: Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "altKey">,
): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey && event.key === "l";
}

interface OpenList {
  suggestions: Suggestion[];
  index: number;
  placement: Placement;
}

function documentText(editor: LexicalEditor): string {
  return editor.getEditorState().read(() => $getRoot().getTextContent());
}

/** The request for the document as it stands, or null when there is not enough to continue. */
function requestFor(
  editor: LexicalEditor,
  mode: GeneratingMode,
  instruction: string,
): GenerationRequest | null {
  const text = documentText(editor);
  const { currentProject, activeChapterId, chapters } = useProjectStore.getState();
  if (text.trim().length < MIN_CONTEXT_CHARACTERS || !currentProject || !activeChapterId) return null;
  const { storyBible, authorBlueprint, selectedModel } = useChatStore.getState();
  const blocks = contextBlocks(useAutocompleteSettings.getState(), { storyBible, authorBlueprint });
  return {
    projectId: currentProject.id,
    projectPath: currentProject.path,
    chapterTitle: chapters.find((chapter) => chapter.id === activeChapterId)?.title || UNTITLED_CHAPTER,
    contextText: contextTextOf(text, mode),
    systemPrompt: systemPrompt(mode, blocks, instruction),
    model: selectedModel,
  };
}

/** Whether ghost text shows in the document, followed through the node's mutations; the ref for key handlers. */
function useGhostShown(editor: LexicalEditor) {
  const [shown, setShown] = useState(false);
  const shownRef = useRef(false);
  useEffect(() => {
    const present = new Set<string>();
    return editor.registerMutationListener(InlineSuggestionNode, (mutations) => {
      for (const [key, mutation] of mutations) {
        if (mutation === "destroyed") present.delete(key);
        else present.add(key);
      }
      shownRef.current = present.size > 0;
      setShown(shownRef.current);
    });
  }, [editor]);
  return { shown, shownRef };
}

/** The open suggestion list, in state for rendering and in a ref for key handlers. */
function useOpenList() {
  const [list, setList] = useState<OpenList | null>(null);
  const listRef = useRef<OpenList | null>(null);
  const set = useCallback((next: OpenList | null) => {
    listRef.current = next;
    setList(next);
  }, []);
  return { list, listRef, setList: set };
}

/** Asks for continuations and shows them; every answer but the newest request's is dropped. */
function useGeneration(
  editor: LexicalEditor,
  mode: GeneratingMode,
  showList: (suggestions: Suggestion[]) => void,
) {
  const latest = useRef(0);
  const running = useRef<AbortController | null>(null);
  const [generating, setGenerating] = useState(false);

  useEffect(() => () => running.current?.abort(), []);

  const generate = useCallback(
    async (instruction: string) => {
      const request = requestFor(editor, mode, instruction);
      const token = sessionToken();
      if (!request || !token) return;
      const id = ++latest.current;
      const isNewest = () => latest.current === id;
      running.current?.abort();
      const controller = new AbortController();
      running.current = controller;
      setGenerating(true);
      try {
        if (mode === "agent") {
          const show = (text: string) => {
            if (isNewest()) showInlineSuggestion(editor, text);
          };
          const draft = await streamDraft(request, token, show, controller.signal);
          if (draft !== null) show(draft);
          return;
        }
        const suggestions = await fetchSuggestions(request);
        const [first] = suggestions;
        if (!isNewest() || !first) return;
        if (mode === "full") showInlineSuggestion(editor, first.text);
        else showList(suggestions);
      } catch (error) {
        console.error("Autocomplete failed:", error);
      } finally {
        if (isNewest()) setGenerating(false);
      }
    },
    [editor, mode, showList],
  );
  return { generate, generating };
}

function Badge({ generating, ghostShown }: { generating: boolean; ghostShown: boolean }) {
  const { t } = useTranslation();
  if (!generating && !ghostShown) return null;
  return (
    <div
      className="fixed bottom-12 right-6 z-40 flex items-center gap-2 rounded-md border bg-background px-3 py-1.5 text-xs text-muted-foreground shadow"
      data-autocomplete-badge={generating ? "generating" : "showing"}
      role="status"
    >
      {generating && <Loader2 className="h-3.5 w-3.5 animate-spin" aria-hidden />}
      {t(generating ? "autocompletePlugin.writing" : "autocompletePlugin.acceptHint")}
    </div>
  );
}

function ActiveAutocomplete({ mode }: { mode: GeneratingMode }) {
  const [editor] = useLexicalComposerContext();
  const { shown: ghostShown, shownRef: ghostRef } = useGhostShown(editor);
  const { list, listRef, setList } = useOpenList();
  const [askingInstruction, setAskingInstruction] = useState(false);
  const showList = useCallback(
    (suggestions: Suggestion[]) => {
      const caret = caretBox();
      if (!caret) return;
      const placement = suggestionListPlacement(caret, {
        width: window.innerWidth,
        height: window.innerHeight,
      });
      setList({ suggestions, index: 0, placement });
    },
    [setList],
  );
  const { generate, generating } = useGeneration(editor, mode, showList);

  const take = useCallback(
    (suggestion: Suggestion) => {
      setList(null);
      insertContinuation(editor, suggestion.text);
    },
    [editor, setList],
  );

  // The dialog takes the focus; the caret it had goes back to the editor before the draft is asked for.
  const caretBeforeDialog = useRef<BaseSelection | null>(null);
  const openDialog = useCallback(() => {
    caretBeforeDialog.current = editor.getEditorState().read(() => $getSelection()?.clone() ?? null);
    setAskingInstruction(true);
  }, [editor]);
  const closeDialog = (instruction: string | null) => {
    setAskingInstruction(false);
    const caret = caretBeforeDialog.current;
    editor.update(() => $setSelection(caret ? caret.clone() : null), { discrete: true });
    editor.focus();
    if (instruction !== null) void generate(instruction);
  };

  useEffect(() => {
    const moveChoice = (step: number) => (event: KeyboardEvent | null) => {
      const open = listRef.current;
      if (!open) return false;
      event?.preventDefault();
      const index = Math.min(open.suggestions.length - 1, Math.max(0, open.index + step));
      setList({ ...open, index });
      return true;
    };
    return mergeRegister(
      editor.registerCommand(
        KEY_DOWN_COMMAND,
        (event) => {
          if (!isAutocompleteKey(event)) return false;
          event.preventDefault();
          if (mode !== "agent") void generate("");
          else if (requestFor(editor, mode, "")) openDialog();
          return true;
        },
        COMMAND_PRIORITY_HIGH,
      ),
      editor.registerCommand(
        KEY_TAB_COMMAND,
        (event) => {
          if (event.shiftKey) return false;
          const chosen = listRef.current?.suggestions[listRef.current.index];
          if (chosen) {
            event.preventDefault();
            take(chosen);
            return true;
          }
          if (!ghostRef.current) return false;
          event.preventDefault();
          return acceptInlineSuggestion(editor);
        },
        COMMAND_PRIORITY_HIGH,
      ),
      editor.registerCommand(
        KEY_ESCAPE_COMMAND,
        (event) => {
          if (listRef.current) setList(null);
          else if (ghostRef.current) removeInlineSuggestions(editor);
          else return false;
          event.preventDefault();
          return true;
        },
        COMMAND_PRIORITY_HIGH,
      ),
      editor.registerCommand(KEY_ARROW_DOWN_COMMAND, moveChoice(1), COMMAND_PRIORITY_HIGH),
      editor.registerCommand(KEY_ARROW_UP_COMMAND, moveChoice(-1), COMMAND_PRIORITY_HIGH),
      // Any change of the text drops what is offered.
      editor.registerTextContentListener(() => {
        if (listRef.current) setList(null);
        if (ghostRef.current) removeInlineSuggestions(editor);
      }),
      editor.registerUpdateListener(({ editorState }) => {
        if (!listRef.current) return;
        const caret = editorState.read(() => {
          const selection = $getSelection();
          return $isRangeSelection(selection) && selection.isCollapsed();
        });
        if (!caret) setList(null);
      }),
    );
  }, [editor, mode, generate, take, listRef, ghostRef, setList, openDialog]);

  return (
    <>
      <Badge generating={generating} ghostShown={ghostShown} />
      {list && (
        <SuggestionList
          suggestions={list.suggestions}
          index={list.index}
          placement={list.placement}
          onChoose={(index) => setList({ ...list, index })}
          onTake={take}
          onDismiss={() => setList(null)}
        />
      )}
      {askingInstruction && <AgentDraftDialog onGenerate={closeDialog} onCancel={() => closeDialog(null)} />}
    </>
  );
}

/** Active only while a user is signed in and a mode is chosen; otherwise it registers nothing. */
export function AutocompletePlugin() {
  const signedIn = useSessionStore((state) => state.user !== null && state.token !== null);
  const mode = useAutocompleteSettings((state) => state.mode);
  if (!signedIn || mode === "off") return null;
  return <ActiveAutocomplete key={mode} mode={mode} />;
}
