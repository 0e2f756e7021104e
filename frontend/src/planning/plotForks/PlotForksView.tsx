// SPDX-License-Identifier: MIT
// The plot-fork view: the project's forks on the left (oldest first), the selected one's paths on the right,
// and what plot forks are for while none is selected.

import { GitBranch } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { usePlanningStore } from "@/stores/planningStore";

import { EmptyState } from "../shared/EmptyState";
import { ListColumn, ListEntry } from "../shared/ListColumn";
import { logFailure } from "../shared/logFailure";
import { PlanningForm } from "../shared/PlanningForm";
import { CentredColumn, TwoColumns } from "../shared/TwoColumns";
import { ForkPaths } from "./ForkPaths";

const store = usePlanningStore.getState;

function NoForkSelected() {
  const { t } = useTranslation();
  return (
    <CentredColumn testId="no-fork-selected">
      <EmptyState icon={GitBranch} title={t("plotForks.noForkSelected")} text={t("plotForks.selectFork")}>
        <div className="mt-4 max-w-md rounded-lg border p-4 text-left">
          <h4 className="mb-1 text-sm font-semibold">💡 {t("plotForks.whatAreForks")}</h4>
          <p className="text-sm">{t("plotForks.explanation")}</p>
        </div>
      </EmptyState>
    </CentredColumn>
  );
}

export function PlotForksView({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const forks = usePlanningStore((state) => state.plotForks);
  // A deleted fork is no longer in the list, which clears its selection.
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [formOpen, setFormOpen] = useState(false);

  useEffect(() => logFailure(store().loadPlotForks(projectId)), [projectId]);

  const createFork = async (name: string, decision: string) => {
    await store().createPlotFork(projectId, name, decision.trim() === "" ? undefined : decision);
    setFormOpen(false);
  };

  const selected = forks.find((fork) => fork.id === selectedId);
  const list = (
    <ListColumn
      title={t("plotForks.title")}
      subtitle={t("plotForks.subtitle")}
      addLabel={t("plotForks.newFork")}
      onAdd={() => setFormOpen(true)}
      form={
        formOpen && (
          <PlanningForm
            fields={[
              { placeholder: t("plotForks.namePlaceholder") },
              { placeholder: t("plotForks.decisionPlaceholder") },
            ]}
            onCreate={([name = "", decision = ""]) => logFailure(createFork(name, decision))}
            onCancel={() => setFormOpen(false)}
          />
        )
      }
    >
      {forks.length === 0 && !formOpen && (
        <li>
          <EmptyState title={t("plotForks.noForks")} text={t("plotForks.noForksText")} />
        </li>
      )}
      {forks.map((fork, index) => (
        <ListEntry
          key={fork.id}
          demoId={`plotfork-item-${index}`}
          name={fork.name}
          description={fork.description}
          selected={fork.id === selectedId}
          deleteLabel={t("plotForks.deleteFork")}
          onSelect={() => setSelectedId(fork.id)}
          onDelete={() => logFailure(store().deletePlotFork(fork.id, projectId))}
          badge={
            fork.is_active && (
              <span className="mt-1 inline-block rounded-full bg-primary/15 px-2 py-0.5 text-xs text-primary">
                {t("plotForks.activePath")}
              </span>
            )
          }
        />
      ))}
    </ListColumn>
  );
  return (
    <TwoColumns testId="plot-forks-view" list={list}>
      {selected ? <ForkPaths key={selected.id} fork={selected} projectId={projectId} /> : <NoForkSelected />}
    </TwoColumns>
  );
}
