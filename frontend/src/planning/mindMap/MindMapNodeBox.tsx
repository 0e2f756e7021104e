// SPDX-License-Identifier: MIT
// One node on the mind-map canvas: placed at its position, at least its size, filled and bordered with its
// colour; a press on it starts a move.

import type { PointerEvent } from "react";
import { useTranslation } from "react-i18next";

import type { MindMapNode } from "@/api/records";

import { faintFill } from "../shared/colors";
import { DeleteButton } from "../shared/DeleteButton";
import { DEFAULT_NODE_HEIGHT, DEFAULT_NODE_WIDTH, type Point } from "./nodePlacement";

interface MindMapNodeBoxProps {
  node: MindMapNode;
  /** Where the node is drawn: its stored place, or the pointer's while it is moved. */
  position: Point;
  moving: boolean;
  onPress: (event: PointerEvent) => void;
  onDelete: () => void;
}

export function MindMapNodeBox({ node, position, moving, onPress, onDelete }: MindMapNodeBoxProps) {
  const { t } = useTranslation();
  return (
    <div
      data-node-id={node.id}
      data-moving={moving}
      className={`absolute flex cursor-grab touch-none flex-col rounded-lg border-2 bg-card p-3 shadow-sm ${
        moving ? "z-10 cursor-grabbing opacity-80 shadow-lg" : ""
      }`}
      style={{
        left: position.x,
        top: position.y,
        width: node.width ?? DEFAULT_NODE_WIDTH,
        minHeight: node.height ?? DEFAULT_NODE_HEIGHT,
        ...(node.color ? { backgroundColor: faintFill(node.color), borderColor: node.color } : {}),
      }}
      onPointerDown={onPress}
    >
      <div className="flex items-start gap-1">
        <h4 className="min-w-0 flex-1 text-sm font-semibold" data-node-title>
          {node.title}
        </h4>
        <DeleteButton label={t("mindMap.deleteNode")} onDelete={onDelete} />
      </div>
      {node.content && <p className="text-xs text-muted-foreground">{node.content}</p>}
      {node.node_type && (
        <span className="mt-auto self-start rounded-full bg-muted px-2 py-0.5 text-xs">{node.node_type}</span>
      )}
    </div>
  );
}
