// SPDX-License-Identifier: MIT
// Story-name completion: a capitalised word that begins a known name offers the full name below the caret;
// Tab or a click writes the rest of it.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { mergeRegister } from "@lexical/utils";
import {
  $getSelection,
  $isRangeSelection,
  $isTextNode,
  COMMAND_PRIORITY_CRITICAL,
  KEY_ARROW_DOWN_COMMAND,
  KEY_ARROW_UP_COMMAND,
  KEY_ESCAPE_COMMAND,
  KEY_TAB_COMMAND,
  type LexicalEditor,
} from "lexical";
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import { nameMatches, wordBeforeCaret } from "./nameCompletion";
import { caretBox, type CaretBox } from "./suggestionList";

const CARET_GAP = 4;

interface Offer {
  prefix: string;
  matches: string[];
  index: number;
  caret: CaretBox;
}

/** The word before the caret when the selection is a caret inside a text run. */
function $wordAtCaret(): string | null {
  const selection = $getSelection();
  if (!$isRangeSelection(selection) || !selection.isCollapsed()) return null;
  const node = selection.anchor.getNode();
  if (!$isTextNode(node)) return null;
  return wordBeforeCaret(node.getTextContent(), selection.anchor.offset);
}

function insertRest(editor: LexicalEditor, offer: Offer, name: string): void {
  editor.update(() => {
    const selection = $getSelection();
    if ($isRangeSelection(selection)) selection.insertText(name.slice(offer.prefix.length));
  });
}

function NameList({ offer, onTake }: { offer: Offer; onTake: (name: string) => void }) {
  const { t } = useTranslation();
  return (
    <ul
      className="fixed z-50 min-w-40 rounded-md border bg-background py-1 text-sm shadow-lg"
      style={{ left: offer.caret.left, top: offer.caret.bottom + CARET_GAP }}
      data-name-completion
      role="listbox"
    >
      {offer.matches.map((name, position) => (
        <li
          key={name}
          role="option"
          aria-selected={position === offer.index}
          className={`flex cursor-pointer items-center justify-between gap-3 px-3 py-1 ${position === offer.index ? "bg-accent" : ""}`}
          onMouseDown={(event) => {
            event.preventDefault();
            onTake(name);
          }}
        >
          <span>
            <strong>{offer.prefix}</strong>
            {name.slice(offer.prefix.length)}
          </span>
          {position === offer.index && (
            <span className="text-xs text-muted-foreground">{t("autocompletePlugin.tab")}</span>
          )}
        </li>
      ))}
    </ul>
  );
}

export function NameCompletionPlugin({ names }: { names: readonly string[] }) {
  const [editor] = useLexicalComposerContext();
  const [offer, setOfferState] = useState<Offer | null>(null);
  const offerRef = useRef<Offer | null>(null);
  const dismissed = useRef<string | null>(null);
  const setOffer = useCallback((next: Offer | null) => {
    offerRef.current = next;
    setOfferState(next);
  }, []);

  const take = useCallback(
    (name: string) => {
      const open = offerRef.current;
      setOffer(null);
      if (open) insertRest(editor, open, name);
    },
    [editor, setOffer],
  );

  useEffect(() => {
    const cycle = (step: number) => (event: KeyboardEvent | null) => {
      const open = offerRef.current;
      if (!open || open.matches.length < 2) return false;
      event?.preventDefault();
      const count = open.matches.length;
      setOffer({ ...open, index: (open.index + step + count) % count });
      return true;
    };
    return mergeRegister(
      editor.registerUpdateListener(({ editorState, dirtyLeaves }) => {
        if (dirtyLeaves.size === 0) {
          setOffer(null);
          return;
        }
        const word = editorState.read($wordAtCaret);
        const matches = word === null ? [] : nameMatches(word, names, dismissed.current);
        const caret = matches.length > 0 ? caretBox() : null;
        setOffer(word !== null && caret ? { prefix: word, matches, index: 0, caret } : null);
      }),
      editor.registerCommand(
        KEY_TAB_COMMAND,
        (event) => {
          const chosen = offerRef.current?.matches[offerRef.current.index];
          if (chosen === undefined || event.shiftKey) return false;
          event.preventDefault();
          take(chosen);
          return true;
        },
        COMMAND_PRIORITY_CRITICAL,
      ),
      editor.registerCommand(
        KEY_ESCAPE_COMMAND,
        (event) => {
          const open = offerRef.current;
          if (!open) return false;
          event.preventDefault();
          dismissed.current = open.prefix;
          setOffer(null);
          return true;
        },
        COMMAND_PRIORITY_CRITICAL,
      ),
      editor.registerCommand(KEY_ARROW_DOWN_COMMAND, cycle(1), COMMAND_PRIORITY_CRITICAL),
      editor.registerCommand(KEY_ARROW_UP_COMMAND, cycle(-1), COMMAND_PRIORITY_CRITICAL),
    );
  }, [editor, names, take, setOffer]);

  return offer ? <NameList offer={offer} onTake={take} /> : null;
}
