// SPDX-License-Identifier: MIT
// The comparable-title dialog's fields and their save: an edit writes every field, and a new comp, which
// the create takes only in part, gets the rest (genre, market, notes, the primary mark) by an update.

import { call } from "@/api/commandReplies";
import type { CompTitle, CompTitleSuggestion } from "@/api/records";

import { atProject, openProjectPath } from "./projectRecords";
import { leadingInteger, textOrNull } from "./queryingText";

export interface CompFields {
  title: string;
  author: string;
  year: string;
  genre: string;
  reason: string;
  marketPerformance: string;
  notes: string;
  primary: boolean;
}

export const emptyCompFields: CompFields = {
  title: "",
  author: "",
  year: "",
  genre: "",
  reason: "",
  marketPerformance: "",
  notes: "",
  primary: false,
};

export function fieldsOfComp(comp: CompTitle): CompFields {
  return {
    title: comp.title,
    author: comp.author,
    year: comp.publication_year === null ? "" : String(comp.publication_year),
    genre: comp.genre ?? "",
    reason: comp.similarity_reason ?? "",
    marketPerformance: comp.market_performance ?? "",
    notes: comp.notes ?? "",
    primary: comp.is_primary,
  };
}

/** The dialog once a suggestion is taken over: its title, author, year and reason; the rest as they were. */
export function fieldsOfSuggestion(suggestion: CompTitleSuggestion, fields: CompFields): CompFields {
  return {
    ...fields,
    title: suggestion.title,
    author: suggestion.author,
    year: String(suggestion.year),
    reason: suggestion.reason,
  };
}

/** The year field as a decimal integer, or null when it is empty. */
export function yearOf(text: string): number | null {
  return text === "" ? null : leadingInteger(text);
}

/** " (year)" for a stored non-zero year, else nothing. */
export function yearSuffix(comp: CompTitle): string {
  return comp.publication_year ? ` (${comp.publication_year})` : "";
}

/** Stores the dialog over `compId`, or as a new comp completed by an update with every field. */
export async function saveComp(projectId: string, compId: string | null, fields: CompFields): Promise<void> {
  const publicationYear = yearOf(fields.year);
  let id = compId;
  if (id === null) {
    const created = await call("create_comp_title", {
      ...atProject(projectId),
      title: fields.title,
      author: fields.author,
      publicationYear,
      similarityReason: textOrNull(fields.reason),
    });
    id = created.id;
  }
  await call("update_comp_title", {
    compId: id,
    projectPath: openProjectPath(),
    title: fields.title,
    author: fields.author,
    publicationYear,
    genre: textOrNull(fields.genre),
    similarityReason: textOrNull(fields.reason),
    marketPerformance: textOrNull(fields.marketPerformance),
    notes: textOrNull(fields.notes),
    isPrimary: fields.primary,
  });
}
