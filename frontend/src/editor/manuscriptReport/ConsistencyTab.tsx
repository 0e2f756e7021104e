// SPDX-License-Identifier: MIT
// The report's consistency tab: words written in more than one form, each form with buttons to the first
// documents using it, and the narration lines that lean towards the other tense.

import { useTranslation } from "react-i18next";

import type { ManuscriptText } from "@/api/records";

import type { ConsistencyIssue, ConsistencyKind, FormUse } from "./consistency";
import { formJump, tenseJump, type ReportJump } from "./jumps";
import type { TenseShift } from "./tenseShifts";

export interface ConsistencyResult {
  issues: ConsistencyIssue[];
  tenseShifts: TenseShift[];
}

const HEADINGS: Record<ConsistencyKind, string> = {
  "spelling-variant": "manuscriptReport.spellingVariant",
  hyphenation: "manuscriptReport.hyphenation",
  capitalisation: "manuscriptReport.capitalisation",
  "name-variant": "manuscriptReport.nameVariant",
};
const SHOWN_DOCUMENTS = 3;

interface TabProps {
  documents: ManuscriptText[];
  onJump: (jump: ReportJump) => void;
}

function FormLine({ use, preferred, documents, onJump }: TabProps & { use: FormUse; preferred: boolean }) {
  return (
    <li className="flex flex-wrap items-center gap-2 text-sm" data-testid="consistency-form">
      <span className={preferred ? "font-bold" : undefined}>{`\u201c${use.form}\u201d`}</span>
      <span className="text-muted-foreground">{`\u00d7${use.count}`}</span>
      {use.documents.slice(0, SHOWN_DOCUMENTS).map((index) => {
        const document = documents[index];
        return (
          document && (
            <button
              key={index}
              type="button"
              className="rounded border px-2 py-0.5 text-xs hover:bg-accent"
              onClick={() => onJump(formJump(document, use.form))}
            >
              {document.title}
            </button>
          )
        );
      })}
    </li>
  );
}

function IssueBox({ issue, ...props }: TabProps & { issue: ConsistencyIssue }) {
  const { t } = useTranslation();
  return (
    <section className="mt-3 rounded-md border p-3" data-testid="consistency-issue" data-kind={issue.kind}>
      <h4 className="mb-1 text-sm font-semibold">{t(HEADINGS[issue.kind])}</h4>
      <ul className="space-y-1">
        {issue.variants.map((use) => (
          <FormLine key={use.form} use={use} preferred={use.form === issue.preferred} {...props} />
        ))}
      </ul>
    </section>
  );
}

function TenseShifts({ shifts, documents, onJump }: TabProps & { shifts: TenseShift[] }) {
  const { t } = useTranslation();
  return (
    <section className="mt-5">
      <h4 className="text-sm font-semibold">{t("manuscriptReport.tenseHeading")}</h4>
      <p className="text-xs text-muted-foreground">{t("manuscriptReport.tenseHint")}</p>
      <ul>
        {shifts.map((shift) => {
          const document = documents[shift.document];
          return (
            document && (
              <li key={`${shift.document}:${shift.start}`}>
                <button
                  type="button"
                  className="w-full rounded px-2 py-1 text-left text-sm hover:bg-accent"
                  data-testid="tense-shift"
                  onClick={() => onJump(tenseJump(document, shift))}
                >
                  <span className="block font-medium">
                    {document.title}
                    {" \u00b7 "}
                    {t(
                      shift.tense === "present"
                        ? "manuscriptReport.readsPresent"
                        : "manuscriptReport.readsPast",
                    )}
                  </span>
                  <span className="block text-muted-foreground">{shift.snippet}</span>
                </button>
              </li>
            )
          );
        })}
      </ul>
    </section>
  );
}

export function ConsistencyTab({ result, ...props }: TabProps & { result: ConsistencyResult }) {
  const { t } = useTranslation();
  const { issues, tenseShifts } = result;
  const empty = issues.length === 0 && tenseShifts.length === 0;
  return (
    <>
      <p className="text-sm text-muted-foreground">
        {t(empty ? "manuscriptReport.noInconsistencies" : "manuscriptReport.consistencyIntro")}
      </p>
      {issues.map((issue, index) => (
        <IssueBox key={index} issue={issue} {...props} />
      ))}
      {tenseShifts.length > 0 && <TenseShifts shifts={tenseShifts} {...props} />}
    </>
  );
}
