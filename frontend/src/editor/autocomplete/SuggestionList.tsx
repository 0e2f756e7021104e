// SPDX-License-Identifier: MIT
// The minimal mode's choice of continuations beside the caret.

import { useTranslation } from "react-i18next";

import type { Suggestion } from "./generation";
import type { Placement } from "./suggestionList";

interface SuggestionListProps {
  suggestions: Suggestion[];
  index: number;
  placement: Placement;
  onChoose: (index: number) => void;
  onTake: (suggestion: Suggestion) => void;
  onDismiss: () => void;
}

export function SuggestionList({
  suggestions,
  index,
  placement,
  onChoose,
  onTake,
  onDismiss,
}: SuggestionListProps) {
  const { t } = useTranslation();
  const several = suggestions.length > 1;
  // Buttons keep the editor's focus and caret: a press must not move the selection.
  const keepFocus = (event: React.MouseEvent) => event.preventDefault();
  return (
    <div
      className="fixed z-50 w-[400px] rounded-lg border bg-background p-3 text-sm shadow-xl"
      style={{ left: placement.left, top: placement.top }}
      data-suggestion-list
      role="dialog"
      aria-label={t("autocompletePlugin.suggestions")}
    >
      <div className="mb-2 flex items-center gap-2">
        <span className="font-semibold">{t("autocompletePlugin.suggestions")}</span>
        {several && (
          <>
            <button
              type="button"
              className="rounded px-1.5 py-0.5 text-xs hover:bg-accent"
              onMouseDown={keepFocus}
              onClick={() => onChoose(Math.max(0, index - 1))}
            >
              {t("autocompletePlugin.previous")}
            </button>
            <span className="text-xs text-muted-foreground">
              {t("autocompletePlugin.counter", { current: index + 1, total: suggestions.length })}
            </span>
            <button
              type="button"
              className="rounded px-1.5 py-0.5 text-xs hover:bg-accent"
              onMouseDown={keepFocus}
              onClick={() => onChoose(Math.min(suggestions.length - 1, index + 1))}
            >
              {t("autocompletePlugin.next")}
            </button>
          </>
        )}
        <button
          type="button"
          className="ml-auto rounded px-1.5 py-0.5 text-xs hover:bg-accent"
          onMouseDown={keepFocus}
          onClick={onDismiss}
        >
          {t("autocompletePlugin.dismiss")}
        </button>
      </div>
      <div className="flex max-h-[300px] flex-col gap-2 overflow-y-auto">
        {suggestions.map((suggestion, position) => (
          <button
            key={position}
            type="button"
            className={`rounded-md border p-2 text-left hover:bg-accent ${position === index ? "border-primary ring-2 ring-primary/40" : ""}`}
            aria-current={position === index}
            onMouseDown={keepFocus}
            onClick={() => onTake(suggestion)}
          >
            <span className="block">{suggestion.text}</span>
            {suggestion.reasoning && (
              <span className="mt-1 block text-xs italic text-muted-foreground">{suggestion.reasoning}</span>
            )}
          </button>
        ))}
      </div>
      <p className="mt-2 text-xs text-muted-foreground">{t("autocompletePlugin.listFooter")}</p>
    </div>
  );
}
