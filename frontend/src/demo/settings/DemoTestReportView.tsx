// SPDX-License-Identifier: MIT
// The last test report of a demo run: a summary header that expands into the steps and the slow ones.

import { useState } from "react";
import { useTranslation } from "react-i18next";

import { downloadToFile } from "@/api/fileDownload";
import type { DemoStepResult, DemoTestReport, StepVerdict } from "@/demo/types";

const LONG_STEP_MS = 2000;

const VERDICT_ICONS: Record<StepVerdict, string> = { pass: "✓", fail: "✗", error: "⚠", skip: "–" };

function reportFileName(report: DemoTestReport): string {
  return `test-report-${report.scriptId}-${Date.now()}.json`;
}

async function exportReport(report: DemoTestReport): Promise<void> {
  const bytes = new TextEncoder().encode(JSON.stringify(report, null, 2));
  await downloadToFile(bytes, reportFileName(report)).catch((error: unknown) =>
    console.error("[DemoTest] Export failed:", error),
  );
}

function StepLine({ step }: { step: DemoStepResult }) {
  const { t } = useTranslation();
  const long = step.durationMs > LONG_STEP_MS;
  return (
    <li className="flex gap-2 font-mono text-xs" data-step-verdict={step.verdict}>
      <span>{step.index + 1}</span>
      <span>{VERDICT_ICONS[step.verdict]}</span>
      <span>{step.type}</span>
      <span className="flex-1 truncate">{step.label}</span>
      <span className={long ? "text-amber-500" : ""}>
        {long && "⏱ "}
        {t("demoSettings.report.duration", { ms: step.durationMs })}
      </span>
      {step.error && (
        <span className="truncate text-red-500" title={step.error}>
          {step.error}
        </span>
      )}
    </li>
  );
}

export function DemoTestReportView({ report, onClear }: { report: DemoTestReport; onClear: () => void }) {
  const { t } = useTranslation();
  const [expanded, setExpanded] = useState(false);
  const ok = report.failed === 0 && report.errors === 0;
  const header =
    t("demoSettings.report.passed", { count: report.passed }) +
    (report.failed ? t("demoSettings.report.failed", { count: report.failed }) : "") +
    (report.errors ? t("demoSettings.report.errors", { count: report.errors }) : "") +
    t("demoSettings.report.total", { seconds: (report.totalDurationMs / 1000).toFixed(1) }) +
    (report.slowSteps.length ? t("demoSettings.report.slow", { count: report.slowSteps.length }) : "");
  return (
    <div
      className={`rounded border p-3 ${ok ? "border-green-500 bg-green-500/10" : "border-red-500 bg-red-500/10"}`}
      data-demo-report={ok ? "pass" : "fail"}
    >
      <div className="flex items-center gap-2">
        <button type="button" className="flex-1 text-left" onClick={() => setExpanded(!expanded)}>
          <span className="mr-2">{ok ? "✓" : "✗"}</span>
          <span className="font-medium">{report.scriptName}</span>
          <span className="ml-2 text-sm">{header}</span>
        </button>
        <button type="button" className="text-sm underline" onClick={() => void exportReport(report)}>
          {t("demoSettings.report.exportJson")}
        </button>
        <button type="button" className="text-sm underline" onClick={onClear}>
          {t("demoSettings.report.clear")}
        </button>
      </div>
      {expanded && (
        <div className="mt-2 space-y-2">
          <ul className="space-y-1">
            {report.steps.map((step) => (
              <StepLine key={step.index} step={step} />
            ))}
          </ul>
          {report.slowSteps.length > 0 && (
            <div>
              <div className="font-medium">
                {t("demoSettings.report.slowSteps", { count: report.slowSteps.length })}
              </div>
              <ul className="font-mono text-xs">
                {report.slowSteps.map((step) => (
                  <li key={step.index}>
                    {t("demoSettings.report.slowStep", {
                      index: step.index + 1,
                      type: step.type,
                      ms: step.durationMs,
                    })}
                    {step.label ? ` — ${step.label}` : ""}
                  </li>
                ))}
              </ul>
            </div>
          )}
        </div>
      )}
    </div>
  );
}
