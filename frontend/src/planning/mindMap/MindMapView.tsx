// SPDX-License-Identifier: MIT
// The mind-map view: the project's maps on the left (newest first, new ones appended), the selected one's
// canvas on the right.

import { Network } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";

import { usePlanningStore } from "@/stores/planningStore";

import { EmptyState } from "../shared/EmptyState";
import { ListColumn, ListEntry } from "../shared/ListColumn";
import { logFailure } from "../shared/logFailure";
import { PlanningForm } from "../shared/PlanningForm";
import { CentredColumn, TwoColumns } from "../shared/TwoColumns";
import { MindMapCanvas } from "./MindMapCanvas";

const store = usePlanningStore.getState;

export function MindMapView({ projectId }: { projectId: string }) {
  const { t } = useTranslation();
  const maps = usePlanningStore((state) => state.mindMaps);
  // A deleted map is no longer in the list, which clears its selection.
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [formOpen, setFormOpen] = useState(false);

  useEffect(() => logFailure(store().loadMindMaps(projectId)), [projectId]);

  const createMap = async (name: string) => {
    await store().createMindMap(projectId, name);
    setFormOpen(false);
  };

  const selected = maps.find((map) => map.id === selectedId);
  const list = (
    <ListColumn
      title={t("mindMap.title")}
      addLabel={t("mindMap.newMap")}
      onAdd={() => setFormOpen(true)}
      form={
        formOpen && (
          <PlanningForm
            fields={[{ placeholder: t("mindMap.namePlaceholder") }]}
            onCreate={([name = ""]) => logFailure(createMap(name))}
            onCancel={() => setFormOpen(false)}
          />
        )
      }
    >
      {maps.map((map, index) => (
        <ListEntry
          key={map.id}
          demoId={`mindmap-item-${index}`}
          name={map.name}
          description={map.description}
          selected={map.id === selectedId}
          deleteLabel={t("mindMap.deleteMap")}
          onSelect={() => setSelectedId(map.id)}
          onDelete={() => logFailure(store().deleteMindMap(map.id, projectId))}
        />
      ))}
    </ListColumn>
  );
  return (
    <TwoColumns testId="mind-map-view" list={list}>
      {selected ? (
        <MindMapCanvas key={selected.id} map={selected} projectId={projectId} />
      ) : (
        <CentredColumn>
          <EmptyState icon={Network} title={t("mindMap.selectMap")} />
        </CentredColumn>
      )}
    </TwoColumns>
  );
}
