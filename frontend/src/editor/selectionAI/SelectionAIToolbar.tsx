// SPDX-License-Identifier: MIT
// The floating toolbar over a selection: four fixed rewrites and a free instruction. One request runs at
// a time; its answer goes to the review the editor view keeps.

import { Sparkles } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { useTranslation } from "react-i18next";

import { dialog } from "@/bridge";
import { useEditorSelectionStore } from "@/stores/editorSelectionStore";

import type { SelectionSnapshot } from "@/records/selection";
import {
  askAiInstruction,
  requestSuggestion,
  SELECTION_ACTIONS,
  type SuggestionTarget,
} from "./selectionEdits";

/** How far the toolbar sits above the selection's box, in pixels. */
const TOOLBAR_OFFSET = 44;

export interface SelectionAIToolbarProps {
  /** True outside editing mode and during a copy-edit review. */
  disabled: boolean;
  /** The open chapter and project; null when none is open. */
  target: SuggestionTarget | null;
  onReviewLoading: (label: string, before: string, snapshot: SelectionSnapshot) => void;
  onReviewStart: (label: string, before: string, suggestion: string, snapshot: SelectionSnapshot) => void;
  onReviewCancel: () => void;
}

interface Placement {
  top: number;
  left: number;
}

/** The middle of the window selection's box, the offset above its top, in page coordinates. */
function placementOfWindowSelection(): Placement | null {
  const selection = window.getSelection();
  if (!selection || selection.rangeCount === 0) return null;
  const box = selection.getRangeAt(0).getBoundingClientRect();
  return { top: box.top + window.scrollY - TOOLBAR_OFFSET, left: box.left + box.width / 2 + window.scrollX };
}

/** Where the toolbar goes for the store's selection, placed again on any scroll while it is shown. */
function usePlacement(): Placement | null {
  const [placement, setPlacement] = useState<Placement | null>(null);
  useEffect(
    () =>
      useEditorSelectionStore.subscribe(({ snapshot }, previous) => {
        if (snapshot !== previous.snapshot) setPlacement(snapshot ? placementOfWindowSelection() : null);
      }),
    [],
  );
  const shown = placement !== null;
  useEffect(() => {
    if (!shown) return;
    const place = () => setPlacement(placementOfWindowSelection());
    window.addEventListener("scroll", place, { capture: true, passive: true });
    return () => window.removeEventListener("scroll", place, { capture: true });
  }, [shown]);
  return placement;
}

interface Picked {
  text: string;
  snapshot: SelectionSnapshot;
}

/** The store's selection when it has text and a snapshot. */
function pickedSelection(): Picked | null {
  const { selectedText, snapshot } = useEditorSelectionStore.getState();
  return snapshot && selectedText !== "" ? { text: selectedText, snapshot } : null;
}

interface AskDialogProps {
  text: string;
  busy: boolean;
  onText: (text: string) => void;
  onCancel: () => void;
  onRun: () => void;
}

function AskDialog({ text, busy, onText, onCancel, onRun }: AskDialogProps) {
  const { t } = useTranslation();
  return (
    <div className="fixed inset-0 z-[9000] flex items-center justify-center bg-black/50 p-4">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="selection-ai-ask-title"
        className="w-full max-w-md rounded-lg border bg-popover p-5 text-popover-foreground shadow-2xl"
      >
        <h2 id="selection-ai-ask-title" className="text-lg font-semibold">
          {t("selectionAI.askTitle")}
        </h2>
        <p className="mt-1 text-sm text-muted-foreground">{t("selectionAI.askHint")}</p>
        <textarea
          rows={4}
          autoFocus
          value={text}
          placeholder={t("selectionAI.askPlaceholder")}
          className="mt-3 w-full rounded-md border bg-background p-2 text-sm"
          onChange={(event) => onText(event.target.value)}
        />
        <div className="mt-3 flex justify-end gap-2">
          <button
            type="button"
            className="rounded-md border px-3 py-1.5 text-sm hover:bg-accent"
            onClick={onCancel}
          >
            {t("selectionAI.cancel")}
          </button>
          <button
            type="button"
            className="rounded-md bg-primary px-3 py-1.5 text-sm text-primary-foreground disabled:opacity-50"
            disabled={text.trim() === "" || busy}
            onClick={onRun}
          >
            {t("selectionAI.run")}
          </button>
        </div>
      </div>
    </div>
  );
}

const buttonClass = "rounded px-2 py-1 text-xs font-medium hover:bg-accent";

export function SelectionAIToolbar(props: SelectionAIToolbarProps) {
  const { t } = useTranslation();
  const { target, onReviewLoading, onReviewStart, onReviewCancel } = props;
  const placement = usePlacement();
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  /** The selection the open "Ask AI" dialog is about. */
  const [asking, setAsking] = useState<Picked | null>(null);
  const [askText, setAskText] = useState("");

  const run = useCallback(
    async (label: string, instruction: string, picked: Picked | null) => {
      if (running.current || !picked || !target) return;
      running.current = true;
      setBusy(true);
      onReviewLoading(label, picked.text, picked.snapshot);
      try {
        const suggestion = await requestSuggestion(target, picked.text, instruction);
        onReviewStart(label, picked.text, suggestion, picked.snapshot);
      } catch (error) {
        console.error("Selection AI failed:", error);
        onReviewCancel();
        void dialog.message(t("selectionAI.failed"), { kind: "error" });
      } finally {
        running.current = false;
        setBusy(false);
        setAsking(null);
        setAskText("");
      }
    },
    [target, onReviewLoading, onReviewStart, onReviewCancel, t],
  );

  const shown = placement !== null && !props.disabled && !busy;
  return (
    <>
      {shown &&
        createPortal(
          <div
            role="toolbar"
            aria-label={t("selectionAI.toolbar")}
            data-selection-ai-toolbar
            className="absolute z-40 flex -translate-x-1/2 items-center gap-0.5 rounded-md border bg-popover p-1 text-popover-foreground shadow-lg"
            style={{ top: placement.top, left: placement.left }}
            onMouseDown={(event) => event.preventDefault()}
          >
            {SELECTION_ACTIONS.map(({ key, instruction }) => (
              <button
                key={key}
                type="button"
                className={buttonClass}
                onClick={() => void run(t(`selectionAI.${key}`), instruction, pickedSelection())}
              >
                {t(`selectionAI.${key}`)}
              </button>
            ))}
            <button
              type="button"
              className={`${buttonClass} flex items-center gap-1 bg-primary/10 text-primary`}
              onClick={() => setAsking(pickedSelection())}
            >
              <Sparkles className="h-3 w-3" aria-hidden />
              {t("selectionAI.askAI")}
            </button>
          </div>,
          document.body,
        )}
      {asking && (
        <AskDialog
          text={askText}
          busy={busy}
          onText={setAskText}
          onCancel={() => {
            setAsking(null);
            setAskText("");
          }}
          onRun={() => void run(t("selectionAI.askAI"), askAiInstruction(askText), asking)}
        />
      )}
    </>
  );
}
