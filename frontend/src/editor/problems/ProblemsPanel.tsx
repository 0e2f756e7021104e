// SPDX-License-Identifier: MIT
// The problems panel under the word count bar: the open chapter's findings one at a time, stepped with
// the chevrons or F8 anywhere in the window, and the start of the whole-manuscript check.

import type { LexicalEditor } from "lexical";
import { ChevronDown, ChevronUp } from "lucide-react";
import { useEffect, useState, type RefObject } from "react";
import { useTranslation } from "react-i18next";

import type { CheckError } from "@/records/findings";
import { windowEvents } from "@/events/windowEvents";
import { useProblemsStore } from "@/stores/problemsStore";

import { goToFinding } from "./goToFinding";

/** The index `step` places away from `active` among `count` findings, wrapping at both ends. */
export function steppedIndex(active: number, step: number, count: number): number {
  return (active + step + count) % count;
}

function FindingLine({ finding, onClick }: { finding: CheckError; onClick: () => void }) {
  const { t } = useTranslation();
  const spelling = finding.type === "spelling";
  const shown = spelling ? finding.word : finding.explanation || finding.text;
  const suggestion = finding.suggestions[0];
  return (
    <button
      type="button"
      className="w-full truncate text-left text-sm"
      data-testid="problems-line"
      onClick={onClick}
    >
      <span className={spelling ? "font-medium text-red-500" : "font-medium text-amber-500"}>
        {t(spelling ? "problemsPanel.spelling" : "problemsPanel.grammar")}
      </span>
      {`: ${shown ?? ""}`}
      {suggestion !== undefined && ` \u2192 ${suggestion}`}
    </button>
  );
}

export function ProblemsPanel({ editorRef }: { editorRef: RefObject<LexicalEditor | null> }) {
  const { t } = useTranslation();
  const errors = useProblemsStore((state) => state.errors);
  const active = useProblemsStore((state) => state.activeErrorIndex);
  const [open, setOpen] = useState(false);
  const title = t("problemsPanel.title", { count: errors.length });

  const show = (index: number) => {
    const finding = useProblemsStore.getState().errors[index];
    useProblemsStore.getState().setActiveErrorIndex(index);
    if (finding && editorRef.current) goToFinding(editorRef.current, finding);
  };
  const step = (by: number) => {
    const { errors: current, activeErrorIndex } = useProblemsStore.getState();
    if (current.length > 0) show(steppedIndex(activeErrorIndex, by, current.length));
  };

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "F8" || useProblemsStore.getState().errors.length === 0) return;
      event.preventDefault();
      setOpen(true);
      step(1);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
    // `step` reads the store at each press.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  if (!open) {
    return (
      <div className="shrink-0 border-t px-4 py-0.5">
        <button
          type="button"
          className="text-xs text-muted-foreground hover:text-foreground"
          data-testid="problems-toggle"
          onClick={() => setOpen(true)}
        >
          {title}
        </button>
      </div>
    );
  }
  const finding = errors[active];
  const button = "rounded px-2 py-0.5 text-xs hover:bg-accent";
  return (
    <section
      className="max-h-[160px] shrink-0 overflow-y-auto border-t px-4 py-1"
      data-testid="problems-panel"
    >
      <div className="flex items-center gap-2">
        <h3 className="text-xs font-semibold">{title}</h3>
        <button type="button" className={button} title={t("problemsPanel.previous")} onClick={() => step(-1)}>
          <ChevronUp className="h-4 w-4" />
        </button>
        <button type="button" className={button} title={t("problemsPanel.next")} onClick={() => step(1)}>
          <ChevronDown className="h-4 w-4" />
        </button>
        <button type="button" className={button} onClick={() => windowEvents.emit("editor:check-manuscript")}>
          {t("problemsPanel.wholeManuscript")}
        </button>
        <button type="button" className={`${button} ml-auto`} onClick={() => setOpen(false)}>
          {t("problemsPanel.close")}
        </button>
      </div>
      {finding ? (
        <FindingLine finding={finding} onClick={() => show(active)} />
      ) : (
        <p className="text-sm text-muted-foreground">{t("problemsPanel.noIssues")}</p>
      )}
    </section>
  );
}
