// SPDX-License-Identifier: MIT
// The chapter outline box: opens on "editor:chapter-outline", filters the headings and scene breaks by
// their shown text and jumps to the start of the chosen block.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import {
  $createNodeSelection,
  $getNodeByKey,
  $isElementNode,
  $setSelection,
  type LexicalEditor,
} from "lexical";
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";

import { windowEvents } from "@/events/windowEvents";

import { $collectOutline, type OutlineItem } from "./outline";

/** Puts the caret at the start of the block `key`, scrolls it to the middle and focuses the editor. */
function jumpTo(editor: LexicalEditor, key: string): void {
  editor.update(
    () => {
      const node = $getNodeByKey(key);
      if ($isElementNode(node)) {
        node.selectStart();
      } else if (node) {
        const selection = $createNodeSelection();
        selection.add(key);
        $setSelection(selection);
      }
    },
    { discrete: true },
  );
  editor.getElementByKey(key)?.scrollIntoView?.({ behavior: "smooth", block: "center" });
  editor.focus();
}

export function ChapterOutline() {
  const { t } = useTranslation();
  const [editor] = useLexicalComposerContext();
  const [items, setItems] = useState<OutlineItem[] | null>(null);
  const [filter, setFilter] = useState("");
  const [marked, setMarked] = useState(0);
  const field = useRef<HTMLInputElement>(null);

  useEffect(
    () =>
      windowEvents.listen("editor:chapter-outline", () => {
        setItems(editor.getEditorState().read($collectOutline));
        setFilter("");
        setMarked(0);
        // Already open: the field is there to take the focus back.
        field.current?.focus();
      }),
    [editor],
  );

  const open = items !== null;
  // Focused in the commit that shows the field, so no key typed right after the shortcut reaches the editor.
  useLayoutEffect(() => {
    if (open) field.current?.focus();
  }, [open]);
  useEffect(() => {
    if (!open) return;
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (event.key !== "Escape") return;
      setItems(null);
      editor.focus();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [open, editor]);

  if (items === null) return null;

  const shown = (item: OutlineItem) => {
    if (item.kind === "heading")
      return item.label.trim() === "" ? t("chapterOutline.emptyHeading") : item.label;
    const scene = t("chapterOutline.scene", { number: item.sceneNumber });
    return item.label === "" ? scene : `${scene} · ${item.label}…`;
  };
  const needle = filter.toLowerCase();
  const visible = items.filter((item) => shown(item).toLowerCase().includes(needle));
  const close = () => setItems(null);
  const choose = (item: OutlineItem | undefined) => {
    if (!item) return;
    close();
    jumpTo(editor, item.target);
  };
  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "ArrowDown") setMarked((index) => Math.min(index + 1, visible.length - 1));
    else if (event.key === "ArrowUp") setMarked((index) => Math.max(index - 1, 0));
    else if (event.key === "Enter") choose(visible[marked]);
    else return;
    event.preventDefault();
  };

  return (
    <div className="fixed inset-0 z-50 bg-black/40" onMouseDown={close} data-testid="chapter-outline">
      <div
        className="mx-auto mt-[15vh] flex max-h-[60vh] w-[28rem] flex-col rounded-lg border border-border bg-background shadow-xl"
        onMouseDown={(event) => event.stopPropagation()}
      >
        <input
          ref={field}
          className="border-b border-border bg-transparent px-3 py-2 text-sm outline-none"
          value={filter}
          placeholder={t("chapterOutline.filterPlaceholder")}
          onChange={(event) => {
            setFilter(event.target.value);
            setMarked(0);
          }}
          onKeyDown={onKey}
        />
        <ul className="overflow-y-auto py-1" role="listbox">
          {items.length === 0 && (
            <li className="px-3 py-2 text-sm text-muted-foreground">{t("chapterOutline.empty")}</li>
          )}
          {items.length > 0 && visible.length === 0 && (
            <li className="px-3 py-2 text-sm text-muted-foreground">{t("chapterOutline.nothingMatches")}</li>
          )}
          {visible.map((item, index) => (
            <li
              key={`${item.kind}-${item.target}-${item.sceneNumber}`}
              role="option"
              aria-selected={index === marked}
              className={`cursor-pointer py-1 pr-3 text-sm ${index === marked ? "bg-muted" : ""} ${
                item.kind === "heading" ? "font-medium" : "italic text-muted-foreground"
              }`}
              style={{ paddingLeft: `${1 + 0.75 * Math.max(item.level - 1, 0)}rem` }}
              onMouseEnter={() => setMarked(index)}
              onClick={() => choose(item)}
            >
              {shown(item)}
            </li>
          ))}
        </ul>
      </div>
    </div>
  );
}
