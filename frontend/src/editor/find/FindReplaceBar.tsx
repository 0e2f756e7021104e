// SPDX-License-Identifier: MIT
// The find bar of the open document: matches of the query in the editor's flat text, moved through with
// the arrows, Enter and Ctrl or Cmd+G, replaced one by one or all at once, and handed to the project
// search. The current match is selected in the editor and painted while the focus stays in the bar.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { $getSelection, type LexicalEditor } from "lexical";
import { ChevronDown, ChevronUp, X } from "lucide-react";
import {
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
} from "react";
import { useTranslation } from "react-i18next";

import type { SearchOptions } from "@/api/commandApi";

import type { FindMode } from "./findStore";
import {
  $documentMatches,
  $replaceMatches,
  $selectMatch,
  matchPoints,
  type MatchOptions,
  type TextMatch,
} from "./matching";

export interface FindReplaceBarProps {
  mode: FindMode;
  onClose: () => void;
  initialQuery?: string;
  /** The match to select once the document has matches (at most the last). */
  initialIndex?: number;
  onProjectSearch: (query: string, options: SearchOptions) => void;
  /** Raised by every opening of the bar: the query field takes the focus again. */
  openCount?: number;
}

const HIGHLIGHT = "find-current";

/** Paints the current match where the browser supports highlights; none clears it. */
function paintCurrent(editor: LexicalEditor, query: string, options: MatchOptions, match: TextMatch | null) {
  const highlights = typeof CSS !== "undefined" ? CSS.highlights : undefined;
  if (!highlights) return;
  highlights.delete(HIGHLIGHT);
  if (!match) return;
  const range = editor.getEditorState().read(() => {
    const points = matchPoints($documentMatches(query, options).flat, match);
    const startText = points && editor.getElementByKey(points.start.node.getKey())?.firstChild;
    const endText = points && editor.getElementByKey(points.end.node.getKey())?.firstChild;
    if (!points || !startText || !endText) return null;
    const found = document.createRange();
    found.setStart(startText, points.start.offset);
    found.setEnd(endText, points.end.offset);
    return found;
  });
  if (range) highlights.set(HIGHLIGHT, new Highlight(range));
}

/** Selects `match` and scrolls it smoothly to the middle of the view on the next frame. */
function showMatch(editor: LexicalEditor, query: string, options: MatchOptions, index: number): void {
  const inEditor = editor.getRootElement()?.contains(document.activeElement) ?? false;
  let key: string | null = null;
  editor.update(
    () => {
      const { flat, matches } = $documentMatches(query, options);
      const match = matches[index];
      const points = match ? matchPoints(flat, match) : null;
      if (match && points && $selectMatch(flat, match)) key = points.start.node.getKey();
    },
    { discrete: true, tag: inEditor ? [] : ["skip-dom-selection"] },
  );
  requestAnimationFrame(() => {
    const element = key === null ? null : editor.getElementByKey(key);
    element?.scrollIntoView?.({ behavior: "smooth", block: "center" });
  });
}

function isFindAgain(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === "g";
}

export function FindReplaceBar(props: FindReplaceBarProps) {
  const { t } = useTranslation();
  const [editor] = useLexicalComposerContext();
  const { mode, onClose, onProjectSearch, openCount } = props;
  const [query, setQuery] = useState(props.initialQuery ?? "");
  const [replacement, setReplacement] = useState("");
  const [matchCase, setMatchCase] = useState(false);
  const [wholeWord, setWholeWord] = useState(false);
  const [matches, setMatches] = useState<TextMatch[]>([]);
  const [current, setCurrent] = useState(0);
  const pending = useRef<number | null>(props.initialIndex ?? null);
  const input = useRef<HTMLInputElement>(null);
  const options = useMemo((): MatchOptions => ({ matchCase, wholeWord }), [matchCase, wholeWord]);

  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, [openCount]);

  // The matches follow the text, the query and the switches; a pending index is taken once.
  useEffect(() => {
    const recompute = () => {
      const found = editor.getEditorState().read(() => $documentMatches(query, options).matches);
      setMatches(found);
      if (pending.current !== null && found.length > 0) {
        const index = Math.min(pending.current, found.length - 1);
        pending.current = null;
        setCurrent(index);
        showMatch(editor, query, options, index);
      } else {
        setCurrent((index) => Math.min(index, Math.max(found.length - 1, 0)));
      }
    };
    recompute();
    return editor.registerUpdateListener(({ dirtyElements, dirtyLeaves }) => {
      if (dirtyElements.size > 0 || dirtyLeaves.size > 0) recompute();
    });
  }, [editor, query, options]);

  useEffect(() => {
    paintCurrent(editor, query, options, matches[current] ?? null);
  }, [editor, query, options, matches, current]);
  useEffect(() => () => paintCurrent(editor, "", { matchCase: false, wholeWord: false }, null), [editor]);

  const move = useCallback(
    (step: 1 | -1) => {
      if (matches.length === 0) return;
      const index = (current + step + matches.length) % matches.length;
      setCurrent(index);
      showMatch(editor, query, options, index);
    },
    [editor, matches, current, query, options],
  );

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        onClose();
      } else if (isFindAgain(event)) {
        event.preventDefault();
        move(event.shiftKey ? -1 : 1);
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [move, onClose]);

  const replaceCurrent = () => {
    let following = current;
    editor.update(
      () => {
        const { flat, matches: found } = $documentMatches(query, options);
        const match = found[current];
        if (!match || !$selectMatch(flat, match)) return;
        $getSelection()?.insertText(replacement);
        const after = match.start + replacement.length;
        const next = $documentMatches(query, options).matches.findIndex((item) => item.start >= after);
        following = next < 0 ? 0 : next;
      },
      { discrete: true },
    );
    setCurrent(following);
    showMatch(editor, query, options, following);
  };

  const replaceAll = () => {
    editor.update(
      () => {
        const { flat, matches: found } = $documentMatches(query, options);
        $replaceMatches(flat, found, replacement);
      },
      { discrete: true },
    );
  };

  const onQueryKey = (event: ReactKeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    move(event.shiftKey ? -1 : 1);
  };

  const counter =
    matches.length === 0
      ? t("findReplace.noMatches")
      : t("findReplace.counter", { current: current + 1, total: matches.length });
  const field = "rounded border border-border bg-background px-2 py-1 text-sm";
  const button = "rounded px-2 py-1 text-sm hover:bg-muted disabled:opacity-50";
  return (
    <div
      className="flex flex-wrap items-center gap-2 border-b border-border px-3 py-2"
      data-testid="find-bar"
    >
      <input
        ref={input}
        className={field}
        value={query}
        placeholder={t("findReplace.findPlaceholder")}
        onChange={(event) => setQuery(event.target.value)}
        onKeyDown={onQueryKey}
      />
      {mode === "replace" && (
        <input
          className={field}
          value={replacement}
          placeholder={t("findReplace.replacePlaceholder")}
          onChange={(event) => setReplacement(event.target.value)}
        />
      )}
      <label className="flex items-center gap-1 text-sm">
        <input type="checkbox" checked={matchCase} onChange={(event) => setMatchCase(event.target.checked)} />
        {t("findReplace.matchCase")}
      </label>
      <label className="flex items-center gap-1 text-sm">
        <input type="checkbox" checked={wholeWord} onChange={(event) => setWholeWord(event.target.checked)} />
        {t("findReplace.wholeWord")}
      </label>
      <span className="text-sm text-muted-foreground" data-testid="find-counter">
        {counter}
      </span>
      <button type="button" className={button} title={t("findReplace.previous")} onClick={() => move(-1)}>
        <ChevronUp className="h-4 w-4" />
      </button>
      <button type="button" className={button} title={t("findReplace.next")} onClick={() => move(1)}>
        <ChevronDown className="h-4 w-4" />
      </button>
      {mode === "replace" && (
        <>
          <button type="button" className={button} disabled={matches.length === 0} onClick={replaceCurrent}>
            {t("findReplace.replace")}
          </button>
          <button type="button" className={button} disabled={matches.length === 0} onClick={replaceAll}>
            {t("findReplace.replaceAll")}
          </button>
        </>
      )}
      <button
        type="button"
        className={button}
        title={t("findReplace.allChaptersTitle")}
        disabled={query === ""}
        onClick={() => onProjectSearch(query, { caseSensitive: matchCase, wholeWord })}
      >
        {t("findReplace.allChapters")}
      </button>
      <button type="button" className={button} title={t("findReplace.close")} onClick={onClose}>
        <X className="h-4 w-4" />
      </button>
    </div>
  );
}
