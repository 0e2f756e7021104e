// SPDX-License-Identifier: MIT
// The administrator's model list: the service's text models less the hidden ones, narrowed by a search or,
// without one, to the recommended families.

import { DEFAULT_TEXT_MODEL } from "./workspaceStorage";

/** A text model as the service lists it. */
export interface ModelInfo {
  id: string;
  name: string;
  description: string;
}

export const DISABLED_MODELS_KEY = "vorlith_disabled_models";

/** The model families the short list keeps. */
export const RECOMMENDED_FAMILIES: readonly string[] = [
  DEFAULT_TEXT_MODEL,
  "vorlith-standard",
  "vorlith-fast",
];

/** The id less its last hyphen-separated part ("deepseek-v4-flash" → "deepseek-v4"). */
function familyStem(family: string): string {
  const cut = family.lastIndexOf("-");
  return cut > 0 ? family.slice(0, cut) : family;
}

/** An id belongs to a recommended family when either names the other or starts with the family's stem. */
export function isRecommendedModel(id: string): boolean {
  return RECOMMENDED_FAMILIES.some(
    (family) =>
      id.includes(family) ||
      id.startsWith(familyStem(family)) ||
      family.includes(id) ||
      family.startsWith(id),
  );
}

/** The ids the settings hide, from local storage; an unreadable value hides nothing. */
export function readDisabledModels(): string[] {
  try {
    const value: unknown = JSON.parse(window.localStorage.getItem(DISABLED_MODELS_KEY) ?? "[]");
    return Array.isArray(value) ? value.filter((id): id is string => typeof id === "string") : [];
  } catch {
    return [];
  }
}

/** Stores the ids the settings hide. */
export function writeDisabledModels(ids: readonly string[]): void {
  window.localStorage.setItem(DISABLED_MODELS_KEY, JSON.stringify(ids));
}

/** Service entries shaped as models; others are dropped. */
export function modelsOf(entries: unknown[]): ModelInfo[] {
  return entries.flatMap((entry) => {
    if (typeof entry !== "object" || entry === null) return [];
    const { id, name, description } = entry as Record<string, unknown>;
    if (typeof id !== "string") return [];
    return [
      {
        id,
        name: typeof name === "string" ? name : id,
        description: typeof description === "string" ? description : "",
      },
    ];
  });
}

/** The models the list shows for `search` (case-insensitive, name or id) and the show-all switch. */
export function visibleModels(
  models: ModelInfo[],
  disabled: readonly string[],
  search: string,
  showAll: boolean,
): ModelInfo[] {
  const offered = models.filter((model) => !disabled.includes(model.id));
  const needle = search.trim().toLowerCase();
  if (needle) {
    return offered.filter(
      (model) => model.name.toLowerCase().includes(needle) || model.id.toLowerCase().includes(needle),
    );
  }
  return showAll ? offered : offered.filter((model) => isRecommendedModel(model.id));
}
