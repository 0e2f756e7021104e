// SPDX-License-Identifier: MIT
// The board's toolbar: the search field, the kind filters, connecting, the new location and object boxes,
// and delete mode with "Delete All".

import { Link2, Plus, Search, Trash2 } from "lucide-react";
import { useTranslation } from "react-i18next";

import { InlineTitleForm } from "@/workspace/InlineTitleForm";

import type { BoardKind } from "./boardModel";

export type KindFilter = "all" | BoardKind;
export type BoardMode = "idle" | "connect" | "delete";
export type NewRecord = "location" | "object";

const FILTERS: readonly [KindFilter, string][] = [
  ["all", "worldBuilding.all"],
  ["character", "worldBuilding.characters"],
  ["location", "worldBuilding.locations"],
  ["weapon", "worldBuilding.objects"],
];

interface BoardToolbarProps {
  search: string;
  onSearch: (text: string) => void;
  filter: KindFilter;
  onFilter: (filter: KindFilter) => void;
  mode: BoardMode;
  onMode: (mode: BoardMode) => void;
  adding: NewRecord | null;
  onAdding: (adding: NewRecord | null) => void;
  onCreate: (kind: NewRecord, name: string) => void;
  onDeleteAll: () => void;
}

const toolButton = "flex items-center gap-1 rounded-md border px-2 py-1 text-sm hover:bg-accent";
const activeButton =
  "flex items-center gap-1 rounded-md border border-primary bg-primary px-2 py-1 text-sm text-primary-foreground";

export function BoardToolbar(props: BoardToolbarProps) {
  const { t } = useTranslation();
  const { mode, onMode, adding } = props;
  const toggle = (next: BoardMode) => onMode(mode === next ? "idle" : next);
  return (
    <div
      className="relative flex flex-wrap items-center gap-2 border-b px-3 py-2"
      data-testid="board-toolbar"
    >
      <label className="flex items-center gap-1 rounded-md border px-2 py-1">
        <Search className="h-4 w-4 text-muted-foreground" aria-hidden />
        <input
          className="w-40 bg-transparent text-sm outline-none"
          value={props.search}
          placeholder={t("worldBuilding.searchPlaceholder")}
          onChange={(event) => props.onSearch(event.target.value)}
        />
      </label>
      <div className="flex gap-1" role="group">
        {FILTERS.map(([filter, label]) => (
          <button
            key={filter}
            type="button"
            aria-pressed={props.filter === filter}
            data-demo-id={`world-filter-${filter}`}
            className={props.filter === filter ? activeButton : toolButton}
            onClick={() => props.onFilter(filter)}
          >
            {t(label)}
          </button>
        ))}
      </div>
      <button
        type="button"
        className={mode === "connect" ? activeButton : toolButton}
        onClick={() => toggle("connect")}
      >
        <Link2 className="h-4 w-4" aria-hidden />
        {mode === "connect" ? t("worldBuilding.cancel") : t("worldBuilding.connect")}
      </button>
      {(["location", "object"] as const).map((kind) => (
        <button
          key={kind}
          type="button"
          aria-label={t(kind === "location" ? "worldBuilding.newLocation" : "worldBuilding.newObject")}
          className={adding === kind ? activeButton : toolButton}
          onClick={() => props.onAdding(adding === kind ? null : kind)}
        >
          <Plus className="h-4 w-4" aria-hidden />
          {t(kind === "location" ? "worldBuilding.locations" : "worldBuilding.objects")}
        </button>
      ))}
      <button
        type="button"
        className={
          mode === "delete"
            ? "flex items-center gap-1 rounded-md border border-destructive bg-destructive px-2 py-1 text-sm text-destructive-foreground"
            : toolButton
        }
        onClick={() => toggle("delete")}
      >
        <Trash2 className="h-4 w-4" aria-hidden />
        {mode === "delete" ? t("worldBuilding.cancelDelete") : t("worldBuilding.delete")}
      </button>
      {mode === "delete" && (
        <button type="button" className={`${toolButton} text-destructive`} onClick={props.onDeleteAll}>
          {t("worldBuilding.deleteAll")}
        </button>
      )}
      {adding && (
        <div
          data-testid="new-record-box"
          className="absolute left-3 top-full z-40 mt-1 w-64 rounded-lg border bg-popover p-3 shadow-lg"
        >
          <h3 className="mb-2 text-sm font-semibold">
            {t(adding === "location" ? "worldBuilding.newLocation" : "worldBuilding.newObject")}
          </h3>
          <InlineTitleForm
            className=""
            placeholder={t("worldBuilding.namePlaceholder")}
            onCreate={(name) => props.onCreate(adding, name)}
            onCancel={() => props.onAdding(null)}
          />
        </div>
      )}
    </div>
  );
}
