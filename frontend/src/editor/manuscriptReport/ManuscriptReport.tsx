// SPDX-License-Identifier: MIT
// The manuscript report: every chapter and scene checked at once for spelling and grammar, consistency
// and style, each finding a way into its document. Opening the dialog starts a check; closing abandons it.

import { useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";

import { startSpellcheckWorker } from "@/checking/startWorker";

import type { CheckWorker } from "../checkMarks/checkSession";
import { useCheckSettings } from "../checkMarks/useCheckSettings";
import { EditDialogFrame, FailureMessage, secondaryButton } from "../EditDialogFrame";
import { findConsistencyIssues } from "./consistency";
import { ConsistencyTab, type ConsistencyResult } from "./ConsistencyTab";
import type { ReportJump } from "./jumps";
import { ManuscriptProblemsCheck, NO_PROBLEMS_VIEW, type ProblemsView } from "./problemsCheck";
import { ProblemsTab } from "./ProblemsTab";
import { computeStyleMetrics, type StyleMetric } from "./styleMetrics";
import { StyleTab } from "./StyleTab";
import { findTenseShifts } from "./tenseShifts";

type Tab = "problems" | "consistency" | "style";

const TABS: readonly (readonly [Tab, string])[] = [
  ["problems", "manuscriptReport.problemsTab"],
  ["consistency", "manuscriptReport.consistencyTab"],
  ["style", "manuscriptReport.styleTab"],
];

export interface ManuscriptReportProps {
  open: boolean;
  onClose: () => void;
  /** Opens a finding's document on it; the report is closed first. */
  onJump: (jump: ReportJump) => void;
  startWorker?: () => CheckWorker;
}

interface Held<T> {
  texts: readonly string[];
  names: readonly string[];
  value: T;
}

/**
 * `compute` over the texts and names, worked out only while `shown` and again only when either changes; null
 * before it was first shown.
 */
function useWhileShown<T>(
  shown: boolean,
  texts: readonly string[] | null,
  names: readonly string[],
  compute: (texts: readonly string[], names: readonly string[]) => T,
): T | null {
  const [held, setHeld] = useState<Held<T> | null>(null);
  if (held && held.texts === texts && held.names === names) return held.value;
  if (!shown || texts === null) return null;
  const value = compute(texts, names);
  setHeld({ texts, names, value });
  return value;
}

function consistencyOf(texts: readonly string[], names: readonly string[]): ConsistencyResult {
  return { issues: findConsistencyIssues(texts, names), tenseShifts: findTenseShifts(texts) };
}

function styleOf(texts: readonly string[]): StyleMetric[] {
  return computeStyleMetrics(texts.join("\n\n"));
}

/** The check of the open dialog: started when it opens, stopped when it closes. */
function useProblemsCheck(startWorker: () => CheckWorker) {
  const settings = useCheckSettings();
  const settingsRef = useRef(settings);
  useEffect(() => {
    settingsRef.current = settings;
  }, [settings]);
  const [view, setView] = useState<ProblemsView>(NO_PROBLEMS_VIEW);
  const checkRef = useRef<ManuscriptProblemsCheck | null>(null);
  useEffect(() => {
    const check = new ManuscriptProblemsCheck({
      settings: () => settingsRef.current,
      startWorker,
      show: setView,
    });
    checkRef.current = check;
    void check.start();
    return () => check.stop();
  }, [startWorker]);
  const recheck = () => void checkRef.current?.start();
  return { view, recheck, names: settings.options.names ?? NO_NAMES };
}

const NO_NAMES: readonly string[] = [];

function ReportDialog({ onClose, onJump, startWorker = startSpellcheckWorker }: ManuscriptReportProps) {
  const { t } = useTranslation();
  const { view, recheck, names } = useProblemsCheck(startWorker);
  const [tab, setTab] = useState<Tab>("problems");
  const documents = view.documents;
  const texts = useMemo(() => documents?.map((document) => document.text) ?? null, [documents]);
  const consistency = useWhileShown(tab === "consistency", texts, names, consistencyOf);
  const style = useWhileShown(tab === "style", texts, names, styleOf);
  const jump = (target: ReportJump) => {
    onClose();
    onJump(target);
  };

  let content;
  if (view.readError !== null) content = <FailureMessage text={view.readError} />;
  else if (documents === null) content = <p className="text-sm">{t("manuscriptReport.reading")}</p>;
  else if (tab === "problems") content = <ProblemsTab view={view} documents={documents} onJump={jump} />;
  else if (tab === "consistency" && consistency)
    content = <ConsistencyTab result={consistency} documents={documents} onJump={jump} />;
  else if (style) content = <StyleTab metrics={style} />;

  return (
    <EditDialogFrame
      name="manuscript-report"
      title={t("manuscriptReport.title")}
      onClose={onClose}
      width="h-[85vh] max-w-4xl"
      footer={
        <>
          <span />
          <button type="button" className={secondaryButton} disabled={view.running} onClick={recheck}>
            {t("manuscriptReport.recheck")}
          </button>
        </>
      }
    >
      <div role="tablist" className="-mt-2 mb-3 flex border-b">
        {TABS.map(([id, key]) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            className={`px-3 py-2 text-sm ${tab === id ? "border-b-2 border-primary font-semibold" : "text-muted-foreground"}`}
            onClick={() => setTab(id)}
          >
            {t(key)}
          </button>
        ))}
      </div>
      <div role="tabpanel" data-tab={tab}>
        {content}
      </div>
    </EditDialogFrame>
  );
}

export function ManuscriptReport(props: ManuscriptReportProps) {
  return props.open ? <ReportDialog {...props} /> : null;
}
