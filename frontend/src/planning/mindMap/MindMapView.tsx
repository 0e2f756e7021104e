// SPDX-License-Identifier: MIT
// The mind-map view: the project's maps on the left (newest first, new ones appended), the selected one's
// canvas on the right.

import { Network } from "lucide-react";
import { useEffect } from "react";
import { useTranslation } from "react-i18next";

import { usePlanningStore } from "@/stores/planningStore";

import { EmptyState } from "../shared/EmptyState";
import { CentredColumn, ListAndDetail } from "../shared/ListAndDetail";
import { logFailure } from "../shared/logFailure";
import { MindMapCanvas } from "./MindMapCanvas";

const store = usePlanningStore.getState;

export function MindMapView({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const maps = usePlanningStore((state) => state.mindMaps);

  useEffect(() => logFailure(store().loadMindMaps(projectId)), [projectId]);

  return (
    <ListAndDetail
      testId="mind-map-view"
      title={t("mindMap.title")}
      addLabel={t("mindMap.newMap")}
      deleteLabel={t("mindMap.deleteMap")}
      demoIdPrefix="mindmap-item-"
      records={maps}
      fields={[{ placeholder: t("mindMap.namePlaceholder") }]}
      onCreate={([name = ""]) => store().createMindMap(projectId, name)}
      onDelete={(mapId) => store().deleteMindMap(mapId, projectId)}
    >
      {(selected) =>
        selected ? (
          <MindMapCanvas key={selected.id} map={selected} projectId={projectId} />
        ) : (
          <CentredColumn>
            <EmptyState icon={Network} title={t("mindMap.selectMap")} />
          </CentredColumn>
        )
      }
    </ListAndDetail>
  );
}
