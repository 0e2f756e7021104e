// SPDX-License-Identifier: MIT
// The chapter-by-chapter tools' shared parts: the list of chapters, each followed by its scenes, with a
// tick on those done, and the bar of how much of the book is done.

import { CheckCircle2, Circle } from "lucide-react";

import type { ChapterListItem } from "./audio/readAloudItems";

interface ChapterItemListProps {
  items: readonly ChapterListItem[];
  chosenId: string | null;
  isDone: (id: string) => boolean;
  onChoose: (item: ChapterListItem) => void;
  /** The row attribute that says whether the item is done, e.g. "data-narrated". */
  doneAttribute: string;
  /** The rows' `data-demo-id` prefix, followed by the row's index. */
  demoIdPrefix?: string;
  emptyText: string;
  wordsLabel: string;
}

export function ChapterItemList(props: ChapterItemListProps) {
  if (props.items.length === 0) return <p className="p-3 text-sm text-muted-foreground">{props.emptyText}</p>;
  return (
    <ul>
      {props.items.map((item, index) => {
        const done = props.isDone(item.id);
        const marks = {
          [props.doneAttribute]: done,
          ...(props.demoIdPrefix ? { "data-demo-id": `${props.demoIdPrefix}${index}` } : {}),
        };
        return (
          <li key={item.id}>
            <button
              type="button"
              data-item-id={item.id}
              {...marks}
              className={`flex w-full items-start gap-2 px-3 py-2 text-left text-sm hover:bg-accent ${
                item.type === "scene" ? "pl-8" : ""
              } ${props.chosenId === item.id ? "bg-accent" : ""}`}
              onClick={() => props.onChoose(item)}
            >
              {done ? (
                <CheckCircle2 className="mt-0.5 h-4 w-4 shrink-0 text-green-600" aria-hidden />
              ) : (
                <Circle className="mt-0.5 h-4 w-4 shrink-0 text-muted-foreground" aria-hidden />
              )}
              <span className="min-w-0">
                <span className="block truncate">
                  {item.type === "scene" ? "└ " : ""}
                  {item.title}
                </span>
                <span className="block text-xs text-muted-foreground">
                  {item.wordCount} {props.wordsLabel}
                </span>
              </span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}

/** A bar filled to `done` of `total`, green once complete. */
export function CompletionBar({ done, total }: { done: number; total: number }) {
  const percent = total === 0 ? 0 : Math.round((done / total) * 100);
  return (
    <div className="h-2 w-32 overflow-hidden rounded-full bg-muted">
      <div
        className={`h-full ${percent === 100 ? "bg-green-600" : "bg-blue-600"}`}
        style={{ width: `${percent}%` }}
      />
    </div>
  );
}
