// SPDX-License-Identifier: MIT
// The report's first tab: the check's progress or totals, then per chapter and scene its findings in their
// surroundings; a click opens the document on the finding.

import { useTranslation } from "react-i18next";

import type { ManuscriptText } from "@/api/records";
import type { CheckError } from "@/records/findings";

import { problemJump, type ReportJump } from "./jumps";
import type { ProblemsView } from "./problemsCheck";

const SHOWN_PER_DOCUMENT = 200;
const CONTEXT = 40;
const SHOWN_SUGGESTIONS = 3;

/** `text` with each run of whitespace shown as one space. */
function oneLine(text: string): string {
  return text.replace(/\s+/gu, " ");
}

/** The second line of a finding: what is wrong and what to write instead. */
export function findingHint(finding: CheckError, spellingLabel: string): string {
  if (finding.type === "spelling") {
    const suggestions = finding.suggestions.slice(0, SHOWN_SUGGESTIONS).join(", ");
    return (finding.explanation || spellingLabel) + (suggestions ? ` \u2192 ${suggestions}` : "");
  }
  const suggestion = finding.suggestions[0];
  return (finding.explanation ?? "") + (suggestion ? ` \u2192 ${suggestion}` : "");
}

function FindingRow({ finding, text, onClick }: { finding: CheckError; text: string; onClick: () => void }) {
  const { t } = useTranslation();
  const spelling = finding.type === "spelling";
  return (
    <li>
      <button
        type="button"
        className="w-full rounded px-2 py-1 text-left text-sm hover:bg-accent"
        data-testid="report-finding"
        onClick={onClick}
      >
        <span className="block truncate">
          {oneLine(text.slice(Math.max(0, finding.start - CONTEXT), finding.start))}
          <mark
            className={`bg-transparent font-medium underline ${spelling ? "text-red-600" : "text-blue-600"}`}
          >
            {text.slice(finding.start, finding.end)}
          </mark>
          {oneLine(text.slice(finding.end, finding.end + CONTEXT))}
        </span>
        <span className="block truncate text-xs text-muted-foreground">
          {findingHint(finding, t("manuscriptReport.spelling"))}
        </span>
      </button>
    </li>
  );
}

function DocumentFindings(props: {
  document: ManuscriptText;
  findings: CheckError[];
  onJump: (jump: ReportJump) => void;
}) {
  const { document, findings, onJump } = props;
  return (
    <section className="mt-3" data-testid="report-document" data-scene-id={document.sceneId ?? undefined}>
      <h4 className="text-sm font-semibold">
        {document.title}
        {" \u00b7 "}
        {findings.length}
      </h4>
      <ul>
        {findings.slice(0, SHOWN_PER_DOCUMENT).map((finding) => (
          <FindingRow
            key={`${finding.start}:${finding.end}:${finding.type}`}
            finding={finding}
            text={document.text}
            onClick={() => onJump(problemJump(document, finding))}
          />
        ))}
      </ul>
    </section>
  );
}

function Status({ view, documents }: { view: ProblemsView; documents: ManuscriptText[] }) {
  const { t } = useTranslation();
  if (view.progress) return <p className="text-sm">{t("manuscriptReport.checking", view.progress)}</p>;
  if (view.running) return null;
  const count = view.problems.reduce((sum, problems) => sum + problems.findings.length, 0);
  return (
    <p className="text-sm" data-testid="report-summary">
      {t("manuscriptReport.problemCount", { count, files: documents.length })}
    </p>
  );
}

export function ProblemsTab(props: {
  view: ProblemsView;
  documents: ManuscriptText[];
  onJump: (jump: ReportJump) => void;
}) {
  const { t } = useTranslation();
  const { view, documents, onJump } = props;
  if (view.checksOff) return <p className="text-sm">{t("manuscriptReport.checksOff")}</p>;
  if (view.workerError !== null) {
    return (
      <p role="alert" className="text-sm text-red-600">
        {t("manuscriptReport.workerFailed", { error: view.workerError })}
      </p>
    );
  }
  return (
    <>
      <Status view={view} documents={documents} />
      {view.problems.map(({ document, findings }) => {
        const shown = documents[document];
        return (
          shown && <DocumentFindings key={document} document={shown} findings={findings} onJump={onJump} />
        );
      })}
    </>
  );
}
