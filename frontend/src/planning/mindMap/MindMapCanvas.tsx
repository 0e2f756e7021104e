// SPDX-License-Identifier: MIT
// The selected mind map: its nodes on a canvas, "Add Node" or a click on empty canvas for a new one, and
// moving nodes with the pointer.

import { useEffect, useRef, useState, type MouseEvent } from "react";
import { useTranslation } from "react-i18next";

import type { MindMap } from "@/api/records";
import { InlineTitleForm } from "@/workspace/InlineTitleForm";
import { usePlanningStore } from "@/stores/planningStore";

import { logFailure } from "../shared/logFailure";
import { HeaderLine, PanelHeader } from "../shared/PanelHeader";
import { MindMapNodeBox } from "./MindMapNodeBox";
import { DEFAULT_NODE_HEIGHT, DEFAULT_NODE_WIDTH, newNodePosition } from "./nodePlacement";
import { useNodeDrag } from "./useNodeDrag";

const store = usePlanningStore.getState;

/** Room kept beyond the farthest node, so that a node can be moved past it. */
const CANVAS_MARGIN_PX = 600;

export function MindMapCanvas({ map, projectId }: { map: MindMap; projectId: string }) {
  const { t } = useTranslation();
  const nodes = usePlanningStore((state) => state.mindMapNodes[map.id]) ?? [];
  const [formOpen, setFormOpen] = useState(false);
  const canvas = useRef<HTMLDivElement>(null);
  const { moving, start } = useNodeDrag(canvas, (nodeId, { x, y }) =>
    store().updateMindMapNodePosition(nodeId, projectId, x, y),
  );

  useEffect(() => logFailure(store().loadMindMapNodes(map.id, projectId)), [map.id, projectId]);

  const addNode = async (title: string) => {
    const { x, y } = newNodePosition((store().mindMapNodes[map.id] ?? []).length);
    await store().createMindMapNode(projectId, map.id, title, x, y);
    setFormOpen(false);
  };

  const openFormOnEmptyCanvas = (event: MouseEvent) => {
    if (event.target === event.currentTarget && !formOpen) setFormOpen(true);
  };

  const width = Math.max(0, ...nodes.map((node) => node.x_position + (node.width ?? DEFAULT_NODE_WIDTH)));
  const height = Math.max(0, ...nodes.map((node) => node.y_position + (node.height ?? DEFAULT_NODE_HEIGHT)));

  return (
    <section className="flex min-w-0 flex-1 flex-col" data-testid="mind-map" data-mind-map-id={map.id}>
      <PanelHeader title={map.name} addLabel={t("mindMap.addNode")} onAdd={() => setFormOpen(true)}>
        <HeaderLine>{t("mindMap.nodeCount", { count: nodes.length })}</HeaderLine>
      </PanelHeader>
      <div className="relative min-h-0 flex-1">
        {formOpen && (
          <div className="absolute left-1/2 top-4 z-20 w-72 -translate-x-1/2 rounded-lg border bg-popover p-3 shadow-lg">
            <h3 className="mb-2 text-sm font-semibold">✨ {t("mindMap.createNode")}</h3>
            <InlineTitleForm
              className=""
              placeholder={t("mindMap.nodePlaceholder")}
              onCreate={(title) => logFailure(addNode(title))}
              onCancel={() => setFormOpen(false)}
            />
          </div>
        )}
        {nodes.length === 0 && (
          <div className="pointer-events-none absolute inset-0 z-10 flex flex-col items-center justify-center gap-1 text-center text-muted-foreground">
            <h3 className="text-sm font-semibold text-foreground">{t("mindMap.emptyTitle")}</h3>
            <p className="text-sm">{t("mindMap.emptyHint", { addNode: t("mindMap.addNode") })}</p>
            <p className="text-xs">{t("mindMap.emptyDrag")}</p>
          </div>
        )}
        <div className="absolute inset-0 overflow-auto">
          <div
            ref={canvas}
            data-testid="mind-map-canvas"
            className="relative min-h-full min-w-full select-none bg-[radial-gradient(circle,hsl(var(--border))_1px,transparent_1px)] [background-size:20px_20px]"
            style={{ width: width + CANVAS_MARGIN_PX, height: height + CANVAS_MARGIN_PX }}
            onClick={openFormOnEmptyCanvas}
          >
            {nodes.map((node) => (
              <MindMapNodeBox
                key={node.id}
                node={node}
                position={
                  moving?.nodeId === node.id ? moving.position : { x: node.x_position, y: node.y_position }
                }
                moving={moving?.nodeId === node.id}
                onPress={(event) => start(event, node.id)}
                onDelete={() => logFailure(store().deleteMindMapNode(node.id, projectId))}
              />
            ))}
          </div>
        </div>
      </div>
    </section>
  );
}
