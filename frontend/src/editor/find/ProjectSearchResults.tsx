// SPDX-License-Identifier: MIT
// The project search's hits below the find bar, grouped by chapter or scene file in the order of their
// first hit, each with its context; a click opens the hit.

import { X } from "lucide-react";
import { useTranslation } from "react-i18next";

import type { SearchHit } from "@/api/records";

/** The native search stops at this many hits. */
export const HIT_LIMIT = 500;

export interface ProjectSearchResultsProps {
  query: string;
  /** Null while the search runs. */
  hits: SearchHit[] | null;
  onOpenHit: (hit: SearchHit) => void;
  onClose: () => void;
}

interface HitGroup {
  key: string;
  title: string;
  hits: SearchHit[];
}

/** The hits by file (scene id, else chapter id), in the order of each file's first hit. */
export function groupHits(hits: readonly SearchHit[]): HitGroup[] {
  const groups = new Map<string, HitGroup>();
  for (const hit of hits) {
    const key = hit.sceneId ?? hit.chapterId;
    const group = groups.get(key) ?? { key, title: hit.title, hits: [] };
    group.hits.push(hit);
    groups.set(key, group);
  }
  return [...groups.values()];
}

export function ProjectSearchResults({ query, hits, onOpenHit, onClose }: ProjectSearchResultsProps) {
  const { t } = useTranslation();
  const status =
    hits === null ? t("projectSearch.searching") : t("projectSearch.matches", { count: hits.length });
  return (
    <section
      aria-label={t("projectSearch.region")}
      className="max-h-72 overflow-y-auto border-b border-border text-sm"
      data-testid="project-search-results"
    >
      <header className="sticky top-0 flex items-center justify-between bg-background px-3 py-2">
        <span>
          <span className="font-medium">{t("projectSearch.heading")}</span>: “{query}” <span>{status}</span>
        </span>
        <button
          type="button"
          className="rounded p-1 hover:bg-muted"
          title={t("projectSearch.close")}
          onClick={onClose}
        >
          <X className="h-4 w-4" />
        </button>
      </header>
      {hits?.length === 0 && (
        <p className="px-3 py-2 text-muted-foreground">{t("projectSearch.noMatches")}</p>
      )}
      {hits !== null &&
        groupHits(hits).map((group) => (
          <div key={group.key} className="px-3 py-1" data-hit-group={group.key}>
            <div className="font-semibold">
              {group.title} · {group.hits.length}
            </div>
            {group.hits.map((hit) => (
              <button
                key={`${hit.occurrence}`}
                type="button"
                className="block w-full truncate rounded px-2 py-0.5 text-left hover:bg-muted"
                onClick={() => onOpenHit(hit)}
              >
                …{hit.before}
                <mark>{hit.matched}</mark>
                {hit.after}…
              </button>
            ))}
          </div>
        ))}
      {hits !== null && hits.length >= HIT_LIMIT && (
        <p className="px-3 py-2 text-muted-foreground">
          {t("projectSearch.truncated", { count: HIT_LIMIT })}
        </p>
      )}
    </section>
  );
}
