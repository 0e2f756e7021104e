// SPDX-License-Identifier: MIT
// Checking while writing: one spelling worker per open document, its findings marked in the text and
// published to the problems list, and the menu of a right-clicked mark.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { $getNearestNodeFromDOMNode, $getNodeByKey, type LexicalEditor } from "lexical";
import { useCallback, useEffect, useRef, useState } from "react";

import { PersonalDictionary } from "@/checking/personalDictionary";
import { startSpellcheckWorker } from "@/checking/startWorker";
import { usePreferencesStore } from "@/stores/preferencesStore";
import { useProblemsStore } from "@/stores/problemsStore";
import { useProjectStore } from "@/stores/projectStore";

import { $flatText, flatOffsetOf } from "../flatText/flatText";
import { CheckMarkMenu, type MenuActions, type OpenMenu } from "./CheckMarkMenu";
import { $isCheckMarkNode, $plainCopy } from "./CheckMarkNode";
import { CheckSession, type CheckWorker } from "./checkSession";
import { ignoreKey } from "./shownFindings";
import { useCheckSettings } from "./useCheckSettings";

const MARK_SELECTOR = ".spelling-error, .grammar-error";

/** The menu for the mark drawn by `element`, or null when it draws none. */
function menuFor(editor: LexicalEditor, element: Element, x: number, y: number): OpenMenu | null {
  return editor.read(() => {
    const node = $getNearestNodeFromDOMNode(element);
    if (!$isCheckMarkNode(node)) return null;
    const flat = $flatText();
    const start = flatOffsetOf(flat, node, 0) ?? 0;
    const word = node.getTextContent();
    const finding = node.getFinding();
    const located = {
      type: finding.errorType,
      start,
      end: start + word.length,
      word,
      text: word,
      suggestions: [],
    };
    const lookUp = finding.errorType === "spelling" && finding.suggestions.length === 0;
    return {
      markKey: node.getKey(),
      finding,
      word,
      ignoreKey: ignoreKey(located, flat.text),
      x,
      y,
      suggestions: lookUp ? null : finding.suggestions,
    };
  });
}

/** Replaces the mark `markKey` by a plain run of `suggestion`, the caret after it: an ordinary edit. */
function replaceMark(editor: LexicalEditor, markKey: string, suggestion: string): void {
  editor.update(() => {
    const mark = $getNodeByKey(markKey);
    if (!$isCheckMarkNode(mark)) return;
    const plain = mark.replace($plainCopy(mark, suggestion));
    plain.select(suggestion.length, suggestion.length);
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
      const element = (event.target as Element | null)?.closest?.(MARK_SELECTOR);
      const opened = element ? menuFor(editor, element, event.clientX, event.clientY) : null;
      if (!opened) return;
      event.preventDefault();
      setMenu(opened);
      if (opened.suggestions !== null) return;
      void session
        .suggest(opened.word)
        .then((suggestions) =>
          setMenu((current) => (current?.markKey === opened.markKey ? { ...current, suggestions } : current)),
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
    replace: act((open, suggestion: string) => replaceMark(editor, open.markKey, suggestion)),
    ignore: act((open) => session?.ignore(open.ignoreKey, open.markKey, open.finding.ruleId)),
    ignoreAll: act((open) => session?.ignoreAll(open.word)),
    addToDictionary: act((open) => {
      const projectId = useProjectStore.getState().currentProject?.id ?? null;
      PersonalDictionary.add(open.word, projectId, usePreferencesStore.getState().locale);
      session?.unmark(open.markKey);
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
