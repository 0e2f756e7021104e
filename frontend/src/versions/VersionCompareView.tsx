// SPDX-License-Identifier: MIT
// Two states of the manuscript side by side: the chapters that changed on the left, the character
// difference of the chosen one on the right.

import { ArrowLeft } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";

import { errorText } from "@/api/errors";
import type { Project } from "@/api/records";

import {
  compareEntries,
  firstChangedEntry,
  loadSide,
  type CompareEntry,
  type CompareSide,
  type EntryStatus,
} from "./versionCompare";
import { DiffRunsText } from "./DiffRunsText";
import { textDifference } from "./textDifference";
import { groupedNumber } from "./versionFormat";

interface VersionCompareViewProps {
  project: Project;
  /** The older side first. */
  pair: [CompareSide, CompareSide];
  onBack: () => void;
}

const STATUS_STYLE: Record<EntryStatus, { key: string; className: string }> = {
  added: { key: "versionControl.statusAdded", className: "text-green-600" },
  removed: { key: "versionControl.statusRemoved", className: "text-red-600" },
  changed: { key: "versionControl.statusChanged", className: "text-amber-600" },
  unchanged: { key: "versionControl.statusUnchanged", className: "text-muted-foreground" },
};

/** The entries of the pair, loaded both sides at once. */
function useEntries(project: Project, pair: [CompareSide, CompareSide]) {
  const [state, setState] = useState<{ entries: CompareEntry[] | null; error: string | null }>({
    entries: null,
    error: null,
  });
  useEffect(() => {
    let current = true;
    Promise.all(pair.map((side) => loadSide(side, project)))
      .then(([older = [], newer = []]) => {
        if (current) setState({ entries: compareEntries(older, newer), error: null });
      })
      .catch((error: unknown) => {
        if (current) setState({ entries: null, error: errorText(error) });
      });
    return () => {
      current = false;
    };
  }, [project, pair]);
  return state;
}

function Difference({ entry }: { entry: CompareEntry }) {
  const runs = useMemo(() => textDifference(entry.before, entry.after), [entry]);
  return (
    <div className="whitespace-pre-wrap break-words font-serif text-sm leading-relaxed" data-compare-diff>
      <DiffRunsText runs={runs} />
    </div>
  );
}

export function VersionCompareView({ project, pair, onBack }: VersionCompareViewProps) {
  const { t, i18n } = useTranslation();
  const { entries, error } = useEntries(project, pair);
  const [chosenId, setChosenId] = useState<string | null>(null);
  const label = (side: CompareSide) =>
    side === "current"
      ? t("versionControl.currentDraft")
      : t("versionControl.versionNumber", { number: side.version_number });
  const selected = entries?.find((entry) => entry.id === chosenId) ?? (entries && firstChangedEntry(entries));
  const changedCount = entries?.filter((entry) => entry.status !== "unchanged").length ?? 0;
  const signed = (value: number) => (value > 0 ? "+" : "") + groupedNumber(value, i18n.language);

  let body;
  if (error !== null) {
    body = <p className="p-4 text-sm text-red-600">{error}</p>;
  } else if (entries === null) {
    body = <p className="p-4 text-sm text-muted-foreground">{t("versionControl.loadingCompare")}</p>;
  } else {
    body = (
      <div className="flex min-h-0 flex-1 gap-3">
        <div className="w-64 shrink-0 overflow-y-auto border-r pr-2">
          <p className="mb-2 text-xs text-muted-foreground">
            {t("versionControl.chaptersChanged", { count: changedCount })}
          </p>
          <ul>
            {entries.map((entry) => (
              <li key={entry.id}>
                <button
                  type="button"
                  data-compare-entry={entry.status}
                  aria-pressed={entry === selected}
                  className={`w-full rounded px-2 py-1.5 text-left text-sm hover:bg-accent ${entry === selected ? "bg-accent" : ""}`}
                  onClick={() => setChosenId(entry.id)}
                >
                  <div className="truncate font-medium">{entry.title}</div>
                  <div className="text-xs">
                    <span className={STATUS_STYLE[entry.status].className}>
                      {t(STATUS_STYLE[entry.status].key)}
                    </span>
                    {entry.wordDifference !== 0 && ` · ${signed(entry.wordDifference)}`}
                  </div>
                </button>
              </li>
            ))}
          </ul>
        </div>
        <div className="min-w-0 flex-1 overflow-y-auto">
          {!selected ? (
            <p className="text-sm text-muted-foreground">{t("versionControl.pickChapter")}</p>
          ) : selected.status === "unchanged" ? (
            <p className="text-sm text-muted-foreground">{t("versionControl.noChanges")}</p>
          ) : (
            <Difference entry={selected} />
          )}
        </div>
      </div>
    );
  }

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-3" data-testid="version-compare">
      <div className="flex items-center gap-3">
        <button
          type="button"
          className="flex items-center gap-1 rounded-md border px-2 py-1 text-sm hover:bg-accent"
          onClick={onBack}
        >
          <ArrowLeft className="h-4 w-4" aria-hidden />
          {t("versionControl.back")}
        </button>
        <h3 className="font-semibold">
          {t("versionControl.comparing", { older: label(pair[0]), newer: label(pair[1]) })}
        </h3>
      </div>
      {body}
    </div>
  );
}
