// SPDX-License-Identifier: MIT
// The four synopsis lengths and what the synopsis generator sends: a generation by type, and a save that
// updates a stored synopsis (whose type never changes) or creates one and then stores its notes.

import { CommandApi } from "@/api/commandApi";
import { call } from "@/api/commandReplies";
import type { Synopsis } from "@/api/records";

import { atProject, openProjectPath } from "./projectRecords";
import { textOrNull } from "./queryingText";

export interface SynopsisType {
  value: string;
  /** Fixed English, not translated. */
  label: string;
  targetWords: number;
}

export const SYNOPSIS_TYPES: readonly SynopsisType[] = [
  { value: "brief", label: "Brief (250 words)", targetWords: 250 },
  { value: "one-page", label: "One-Page (500 words)", targetWords: 500 },
  { value: "two-page", label: "Two-Page (1000 words)", targetWords: 1000 },
  { value: "extended", label: "Extended (2000 words)", targetWords: 2000 },
];

export const DEFAULT_SYNOPSIS_TYPE = "one-page";

/** The target of `type`; 500 words for a type outside the list. */
export function targetWords(type: string): number {
  return SYNOPSIS_TYPES.find((entry) => entry.value === type)?.targetWords ?? 500;
}

/** The synopses under each listed type that has any, in the list's order; other types are not shown. */
export function synopsisGroups(
  synopses: readonly Synopsis[],
): { type: SynopsisType; synopses: Synopsis[] }[] {
  return SYNOPSIS_TYPES.map((type) => ({
    type,
    synopses: synopses.filter((synopsis) => synopsis.synopsis_type === type.value),
  })).filter((group) => group.synopses.length > 0);
}

export interface SynopsisFields {
  title: string;
  type: string;
  notes: string;
  content: string;
}

export const emptySynopsisFields: SynopsisFields = {
  title: "",
  type: DEFAULT_SYNOPSIS_TYPE,
  notes: "",
  content: "",
};

export function fieldsOfSynopsis(synopsis: Synopsis): SynopsisFields {
  return {
    title: synopsis.title,
    type: synopsis.synopsis_type,
    notes: synopsis.notes ?? "",
    content: synopsis.content,
  };
}

export function generateSynopsis(projectId: string, fields: SynopsisFields, model: string | undefined) {
  return CommandApi.aiGenerateSynopsis(projectId, openProjectPath(), model, fields.type);
}

/** Stores the form over `synopsisId`, or as a new synopsis whose notes a follow-up update stores; answers its id. */
export async function saveSynopsis(projectId: string, synopsisId: string | null, fields: SynopsisFields) {
  const notes = textOrNull(fields.notes);
  const projectPath = openProjectPath();
  const write = (id: string) =>
    call("update_synopsis", {
      synopsisId: id,
      projectPath,
      title: fields.title,
      content: fields.content,
      notes,
    });
  if (synopsisId !== null) {
    await write(synopsisId);
    return synopsisId;
  }
  const created = await call("create_synopsis", {
    ...atProject(projectId),
    title: fields.title,
    synopsisType: fields.type,
    content: fields.content,
  });
  if (notes !== null) await write(created.id);
  return created.id;
}
