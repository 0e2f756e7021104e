// SPDX-License-Identifier: MIT
// Checking while writing: one spelling worker per open document, its findings marked over the text and
// published to the problems list, and the menu of a right-clicked mark.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import {
  $getNearestNodeFromDOMNode,
  $getSelection,
  $isRangeSelection,
  $isTextNode,
  type LexicalEditor,
} from "lexical";
import { useCallback, useEffect, useRef, useState } from "react";

import { PersonalDictionary } from "@/checking/personalDictionary";
import { startSpellcheckWorker } from "@/checking/startWorker";
import { usePreferencesStore } from "@/stores/preferencesStore";
import { useProblemsStore } from "@/stores/problemsStore";
import { useProjectStore } from "@/stores/projectStore";

import { $selectMatch } from "../find/matching";
import { $flatText, flatOffsetOf } from "../flatText/flatText";
import { CheckMarkMenu, type MenuActions, type OpenMenu } from "./CheckMarkMenu";
import { CheckSession, type CheckWorker } from "./checkSession";
import type { PlacedMark } from "./markLayer";
import { findingText, ignoreKey } from "./shownFindings";
import { useCheckSettings } from "./useCheckSettings";

/** The text and offset under a window point, as the engine reports it. */
function textPointAt(x: number, y: number): { node: Node; offset: number } | null {
  if (document.caretPositionFromPoint) {
    const position = document.caretPositionFromPoint(x, y);
    return position && { node: position.offsetNode, offset: position.offset };
  }
  const range = document.caretRangeFromPoint?.(x, y);
  return range ? { node: range.startContainer, offset: range.startOffset } : null;
}

/** The flat offset under a window point, or null when it is outside the document's text. */
function flatOffsetAt(editor: LexicalEditor, x: number, y: number): number | null {
  const point = textPointAt(x, y);
  if (!point) return null;
  return editor.read(() => {
    const node = $getNearestNodeFromDOMNode(point.node);
    return $isTextNode(node) ? flatOffsetOf($flatText(), node, point.offset) : null;
  });
}

/** The menu for the mark drawn at the pointer, or null when none is drawn there. */
function menuAt(editor: LexicalEditor, session: CheckSession, x: number, y: number): OpenMenu | null {
  const mark = session.markAtPoint(x, y, flatOffsetAt(editor, x, y));
  if (!mark) return null;
  const { finding } = mark;
  const text = editor.read(() => $flatText().text);
  const lookUp = finding.type === "spelling" && finding.suggestions.length === 0;
  return {
    markId: mark.id,
    finding,
    word: findingText(finding),
    ignoreKey: ignoreKey({ ...finding, start: mark.start, end: mark.end }, text),
    x,
    y,
    suggestions: lookUp ? null : finding.suggestions,
  };
}

/** Writes `suggestion` over the mark's text, the caret after it: an ordinary edit of the chapter. */
function replaceMark(editor: LexicalEditor, mark: PlacedMark, suggestion: string): void {
  editor.update(() => {
    const flat = $flatText();
    if (flat.text.slice(mark.start, mark.end) !== findingText(mark.finding)) return;
    if (!$selectMatch(flat, mark)) return;
    const selection = $getSelection();
    if ($isRangeSelection(selection)) selection.insertText(suggestion);
  });
  editor.focus();
}

/** A new worker, or null when the web view refuses one: the editor then works without checking. */
function startedWorker(startWorker: () => CheckWorker): CheckWorker | null {
  try {
    return startWorker();
  } catch (error) {
    console.error("Spell check worker failed:", error);
    return null;
  }
}

/** The session of the editor's document, started with the editor and ended with it. */
function useCheckSession(editor: LexicalEditor, startWorker: () => CheckWorker): CheckSession | null {
  const settings = useCheckSettings();
  const settingsRef = useRef(settings);
  const [session, setSession] = useState<CheckSession | null>(null);
  useEffect(() => {
    settingsRef.current = settings;
  }, [settings]);
  useEffect(() => {
    const worker = startedWorker(startWorker);
    if (!worker) return;
    const started = new CheckSession(editor, settingsRef.current, {
      worker,
      publish: (errors) => useProblemsStore.getState().setErrors(errors),
    });
    setSession(started);
    return () => started.dispose();
  }, [editor, startWorker]);
  useEffect(() => session?.configure(settings), [session, settings]);
  return session;
}

/** The open mark menu and what its actions do. */
function useMarkMenu(editor: LexicalEditor, session: CheckSession | null) {
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const close = useCallback(() => setMenu(null), []);

  useEffect(() => {
    if (!session) return;
    const onContextMenu = (event: MouseEvent) => {
      const opened = menuAt(editor, session, event.clientX, event.clientY);
      if (!opened) return;
      event.preventDefault();
      setMenu(opened);
      if (opened.suggestions !== null) return;
      void session
        .suggest(opened.word)
        .then((suggestions) =>
          setMenu((current) => (current?.markId === opened.markId ? { ...current, suggestions } : current)),
        );
    };
    return editor.registerRootListener((root, previous) => {
      previous?.removeEventListener("contextmenu", onContextMenu);
      root?.addEventListener("contextmenu", onContextMenu);
    });
  }, [editor, session]);

  const act =
    <A extends unknown[]>(action: (open: OpenMenu, ...args: A) => void) =>
    (...args: A) => {
      if (menu) action(menu, ...args);
      setMenu(null);
    };
  const actions: MenuActions = {
    replace: act((open, suggestion: string) => {
      const mark = session?.mark(open.markId);
      if (mark) replaceMark(editor, mark, suggestion);
    }),
    ignore: act((open) => session?.ignore(open.ignoreKey, open.markId, open.finding.ruleId)),
    ignoreAll: act((open) => session?.ignoreAll(open.word)),
    addToDictionary: act((open) => {
      const projectId = useProjectStore.getState().currentProject?.id ?? null;
      PersonalDictionary.add(open.word, projectId, usePreferencesStore.getState().locale);
      session?.unmark(open.markId);
    }),
    turnOffRule: act((open) => void turnOffRule(open.finding.ruleId)),
    close,
  };
  return { menu, actions };
}

/** Adds `ruleId` to the rules turned off and stores the list for the open project. */
async function turnOffRule(ruleId: string | undefined): Promise<void> {
  const project = useProjectStore.getState().currentProject;
  const preferences = usePreferencesStore.getState();
  if (!ruleId || preferences.ignoredGrammarRules.includes(ruleId)) return;
  try {
    await preferences.setIgnoredGrammarRules(project?.id ?? null, project?.path ?? "", [
      ...preferences.ignoredGrammarRules,
      ruleId,
    ]);
  } catch (error) {
    console.error("Failed to save ignored grammar rules:", error);
  }
}

export function CheckMarksPlugin({
  startWorker = startSpellcheckWorker,
}: {
  startWorker?: () => CheckWorker;
}) {
  const [editor] = useLexicalComposerContext();
  const session = useCheckSession(editor, startWorker);
  const { menu, actions } = useMarkMenu(editor, session);
  if (!menu || !session) return null;
  const ruleId = menu.finding.ruleId;
  return (
    <CheckMarkMenu menu={menu} ignoreCount={ruleId ? session.ignoreCount(ruleId) : 0} actions={actions} />
  );
}
