// SPDX-License-Identifier: MIT
// The format manager: one card per export target, each with its own spinner and tick.

import { CheckCircle2, FileDown, Loader2 } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

import i18n from "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { exportFinished, exportStarted, initialCardStates, type CardStates } from "./cardStates";
import { exportAndAnnounce, exportTargets, type ExportTarget } from "./exports";
import { ToolPage } from "./toolLayout";

const TIPS = [
  { text: "formatManager.tipExportsFolder" },
  { text: "formatManager.tipMetadata" },
  { text: "formatManager.tipPreview" },
  { text: "formatManager.tipKobo" },
  { text: "formatManager.tipPdf" },
];

/** Exports `target` for the open project, if any, keeping the card's state in `update`. */
export async function exportTarget(
  target: ExportTarget,
  update: (change: (states: CardStates) => CardStates) => void,
): Promise<void> {
  const project = useProjectStore.getState().currentProject;
  if (!project) return;
  update((states) => exportStarted(states, target.id));
  await exportAndAnnounce(
    project,
    target.run,
    {
      logLabel: `Export failed for ${target.id}:`,
      success: (path) => i18n.t("formatManager.exportSuccess", { path }),
      failure: (error) => i18n.t("formatManager.exportFailed", { error }),
    },
    (written) => update((states) => exportFinished(states, target.id, written)),
  );
}

function TargetCard({
  target,
  states,
  onExport,
}: {
  target: ExportTarget;
  states: CardStates;
  onExport: () => void;
}) {
  const { t } = useTranslation();
  const exporting = states.exporting.has(target.id);
  const exported = states.exported.has(target.id);
  const Icon = target.icon;
  return (
    <article
      className="flex flex-col gap-3 rounded-lg border bg-card p-4"
      data-target-id={target.id}
      data-state={exporting ? "exporting" : exported ? "exported" : "idle"}
    >
      <div className="flex items-start gap-3">
        <Icon className="mt-1 h-6 w-6 shrink-0 text-primary" aria-hidden />
        <div className="min-w-0 flex-1">
          <h3 className="flex items-center gap-2 font-semibold">
            {t(target.title)}
            {exported && (
              <CheckCircle2 className="h-4 w-4 text-green-600" aria-label={t("formatManager.exported")} />
            )}
          </h3>
          <p className="text-sm text-muted-foreground">{t(target.text)}</p>
        </div>
      </div>
      <ul className="flex flex-wrap gap-1">
        {target.platforms.map((platform) => (
          <li key={platform} className="rounded-full bg-muted px-2 py-0.5 text-xs">
            {platform}
          </li>
        ))}
      </ul>
      <button
        type="button"
        data-demo-id={`format-export-${target.id}`}
        disabled={exporting}
        className={`flex items-center justify-center gap-2 rounded-md px-3 py-2 text-sm disabled:opacity-50 ${
          exported ? "border hover:bg-accent" : "bg-primary text-primary-foreground"
        }`}
        onClick={onExport}
      >
        {exporting ? (
          <Loader2 className="h-4 w-4 animate-spin" aria-hidden />
        ) : (
          <FileDown className="h-4 w-4" aria-hidden />
        )}
        {exporting
          ? t("formatManager.exporting")
          : exported
            ? t("formatManager.exportAgain")
            : t("formatManager.export")}
      </button>
      <p className="text-xs text-muted-foreground">{t(target.tip)}</p>
    </article>
  );
}

export function FormatManager() {
  const { t } = useTranslation();
  const [states, setStates] = useState<CardStates>(initialCardStates);
  return (
    <ToolPage
      testId="format-manager"
      width="max-w-4xl"
      title={t("formatManager.title")}
      subtitle={t("formatManager.subtitle")}
    >
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        {exportTargets.map((target) => (
          <TargetCard
            key={target.id}
            target={target}
            states={states}
            onExport={() => void exportTarget(target, setStates)}
          />
        ))}
      </div>
      <section className="rounded-lg border bg-muted/30 p-4">
        <h3 className="mb-2 font-semibold">{t("formatManager.tipsTitle")}</h3>
        <ul className="list-disc space-y-1 pl-5 text-sm text-muted-foreground">
          {TIPS.map(({ text }) => (
            <li key={text}>{t(text)}</li>
          ))}
        </ul>
      </section>
    </ToolPage>
  );
}
