// SPDX-License-Identifier: MIT
// The acts of the structure view, by act number.

import { Layers } from "lucide-react";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";

import { useGroupedNumber } from "@/editor/counts/numberFormat";
import { usePlanningStore } from "@/stores/planningStore";

import { DeleteButton } from "../shared/DeleteButton";
import { EmptyState } from "../shared/EmptyState";
import { logFailure } from "../shared/logFailure";

export function ActList({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const acts = usePlanningStore((state) => state.acts);
  const sorted = useMemo(() => [...acts].sort((a, b) => a.act_number - b.act_number), [acts]);
  const grouped = useGroupedNumber();
  if (sorted.length === 0) {
    return <EmptyState icon={Layers} title={t("structure.noActs")} text={t("structure.noActsText")} />;
  }
  return (
    <ul className="space-y-2" data-testid="act-list">
      {sorted.map((act) => (
        <li key={act.id} data-act-id={act.id} className="flex items-start gap-2 rounded-lg border p-3">
          <div className="min-w-0 flex-1">
            <h3 className="text-sm font-semibold">
              {t("structure.actHeading", { number: act.act_number, name: act.name })}
            </h3>
            {act.description && <p className="text-sm text-muted-foreground">{act.description}</p>}
            {typeof act.target_word_count === "number" && (
              <p className="text-xs text-muted-foreground">
                {t("structure.target", { words: grouped(act.target_word_count) })}
              </p>
            )}
          </div>
          <DeleteButton
            label={t("structure.deleteAct")}
            onDelete={() => logFailure(usePlanningStore.getState().deleteAct(act.id, projectId))}
          />
        </li>
      ))}
    </ul>
  );
}
