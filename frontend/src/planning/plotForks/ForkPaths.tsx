// SPDX-License-Identifier: MIT
// The selected plot fork: its description and its numbered paths, with "Add Path".

import { GitBranch } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import type { PlotFork, PlotPath } from "@/api/records";
import { InlineTitleForm } from "@/workspace/InlineTitleForm";
import { usePlanningStore } from "@/stores/planningStore";

import { DeleteButton } from "../shared/DeleteButton";
import { EmptyState } from "../shared/EmptyState";
import { logFailure } from "../shared/logFailure";
import { HeaderLine, PanelHeader } from "../shared/PanelHeader";

const store = usePlanningStore.getState;

const examplePaths = ["plotForks.exampleAccepts", "plotForks.exampleRefuses", "plotForks.exampleNegotiates"];

function PathEntry({ path, number, projectId }: { path: PlotPath; number: number; projectId: string }) {
  const { t } = useTranslation();
  return (
    <li
      data-path-id={path.id}
      data-chosen={path.is_chosen}
      className={`flex items-start gap-3 rounded-lg border p-3 ${
        path.is_chosen ? "border-green-500 bg-green-50 dark:bg-green-950/30" : ""
      }`}
    >
      <span className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full bg-muted text-xs font-semibold">
        {number}
      </span>
      <div className="min-w-0 flex-1 space-y-1">
        <div className="flex items-center gap-2">
          <h3 className="text-sm font-semibold">{path.name}</h3>
          {path.is_chosen && (
            <span className="rounded-full bg-green-600 px-2 py-0.5 text-xs text-white">
              {t("plotForks.chosen")}
            </span>
          )}
        </div>
        {path.description && <p className="text-sm text-muted-foreground">{path.description}</p>}
        {path.consequences && (
          <p className="text-xs">
            <span className="font-medium">{t("plotForks.consequences")}</span> {path.consequences}
          </p>
        )}
        {path.outcome && (
          <p className="text-xs">
            <span className="font-medium">{t("plotForks.outcome")}</span> {path.outcome}
          </p>
        )}
        {path.leads_to_fork_id && (
          <p className="flex items-center gap-1 text-xs text-primary">
            <GitBranch className="h-3 w-3" aria-hidden />
            {t("plotForks.leadsToFork")}
          </p>
        )}
      </div>
      <DeleteButton
        label={t("plotForks.deletePath")}
        onDelete={() => logFailure(store().deletePlotPath(path.id, projectId))}
      />
    </li>
  );
}

export function ForkPaths({ fork, projectId }: { fork: PlotFork; projectId: string }) {
  const { t } = useTranslation();
  const paths = usePlanningStore((state) => state.plotPaths[fork.id]) ?? [];
  const [formOpen, setFormOpen] = useState(false);

  useEffect(() => logFailure(store().loadPlotPaths(fork.id, projectId)), [fork.id, projectId]);

  const addPath = async (name: string) => {
    await store().createPlotPath(fork.id, projectId, name);
    setFormOpen(false);
  };

  return (
    <section className="flex min-w-0 flex-1 flex-col" data-testid="fork-paths" data-fork-id={fork.id}>
      <PanelHeader title={fork.name} addLabel={t("plotForks.addPath")} onAdd={() => setFormOpen(true)}>
        {fork.description && <p className="text-sm text-muted-foreground">{fork.description}</p>}
        <HeaderLine>{t("plotForks.pathCount", { count: paths.length })}</HeaderLine>
      </PanelHeader>
      {formOpen && (
        <InlineTitleForm
          className="border-b p-3"
          placeholder={t("plotForks.pathPlaceholder")}
          onCreate={(name) => logFailure(addPath(name))}
          onCancel={() => setFormOpen(false)}
        />
      )}
      <div className="min-h-0 flex-1 overflow-y-auto p-4">
        {paths.length === 0 ? (
          <EmptyState icon={GitBranch} title={t("plotForks.noPaths")} text={t("plotForks.noPathsText")}>
            <div className="mt-4 w-72 rounded-lg border p-3 text-left text-xs">
              <p className="mb-1 font-semibold">{t("plotForks.examplePaths")}</p>
              <ul className="list-disc space-y-1 pl-4">
                {examplePaths.map((key) => (
                  <li key={key}>{t(key)}</li>
                ))}
              </ul>
            </div>
          </EmptyState>
        ) : (
          <ol className="space-y-2" data-testid="path-list">
            {paths.map((path, index) => (
              <PathEntry key={path.id} path={path} number={index + 1} projectId={projectId} />
            ))}
          </ol>
        )}
      </div>
    </section>
  );
}
