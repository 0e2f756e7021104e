// SPDX-License-Identifier: MIT
// The plot-fork view: the project's forks on the left (oldest first), the selected one's paths on the right,
// and what plot forks are for while none is selected.

import { GitBranch } from "lucide-react";
import { useEffect } from "react";
import { useTranslation } from "react-i18next";

import { usePlanningStore } from "@/stores/planningStore";

import { EmptyState } from "../shared/EmptyState";
import { CentredColumn, ListAndDetail } from "../shared/ListAndDetail";
import { logFailure } from "../shared/logFailure";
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

  useEffect(() => logFailure(store().loadPlotForks(projectId)), [projectId]);

  return (
    <ListAndDetail
      testId="plot-forks-view"
      title={t("plotForks.title")}
      subtitle={t("plotForks.subtitle")}
      addLabel={t("plotForks.newFork")}
      deleteLabel={t("plotForks.deleteFork")}
      demoIdPrefix="plotfork-item-"
      records={forks}
      fields={[
        { placeholder: t("plotForks.namePlaceholder") },
        { placeholder: t("plotForks.decisionPlaceholder") },
      ]}
      // The decision text becomes the description; an empty one leaves the fork without.
      onCreate={([name = "", decision = ""]) =>
        store().createPlotFork(projectId, name, decision.trim() === "" ? undefined : decision)
      }
      onDelete={(forkId) => store().deletePlotFork(forkId, projectId)}
      emptyList={<EmptyState title={t("plotForks.noForks")} text={t("plotForks.noForksText")} />}
      badge={(fork) =>
        fork.is_active && (
          <span className="mt-1 inline-block rounded-full bg-primary/15 px-2 py-0.5 text-xs text-primary">
            {t("plotForks.activePath")}
          </span>
        )
      }
    >
      {(selected) =>
        selected ? <ForkPaths key={selected.id} fork={selected} projectId={projectId} /> : <NoForkSelected />
      }
    </ListAndDetail>
  );
}
