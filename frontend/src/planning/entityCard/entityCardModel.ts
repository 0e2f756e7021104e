// SPDX-License-Identifier: MIT
// What the entity card computes without the page: its kinds and editable fields, the AI prompts and the
// cleaning of their answers, the traits lists, the image prompts and references, and safe research links.

import type { PlanningCharacter, PlanningLocation, PlanningWorldItem } from "@/stores/planningStore";

/** The card's kinds: a character, a location, or one of the object kinds. */
export type EntityKind = "character" | "location" | "weapon" | "item" | "other";

/** The record a card edits. */
export type EntityRecord = PlanningCharacter | PlanningLocation | PlanningWorldItem;

/** The edited copy: the record's fields, with the traits as typed while editing. */
export type EditedEntity = Record<string, unknown>;

/** The record as the edited copy holds it. */
export function editedCopy(record: EntityRecord): EditedEntity {
  return { ...record };
}

/** The fields a writer edits on each form, the only ones a generated profile may fill. */
const EDITABLE_FIELDS: Record<"character" | "location" | "object", readonly string[]> = {
  character: [
    "name",
    "role",
    "description",
    "physical_description",
    "personality_traits",
    "background",
    "motivations",
    "character_arc",
    "notes",
    "age",
    "birthplace",
  ],
  location: [
    "name",
    "location_type",
    "type",
    "description",
    "geography",
    "culture",
    "history",
    "significance",
  ],
  object: [
    "name",
    "item_type",
    "type",
    "description",
    "properties",
    "history",
    "significance",
    "owner_character_id",
    "location_id",
  ],
};

export function editableFields(kind: EntityKind): readonly string[] {
  return EDITABLE_FIELDS[kind === "character" || kind === "location" ? kind : "object"];
}

/**
 * Lays a generated profile over the edited copy, taking only the kind's editable fields given as text (or,
 * for traits, a list of texts): the record's id, project and picture are never the service's to choose.
 */
export function layGeneratedFields(edited: EditedEntity, generated: unknown, kind: EntityKind): EditedEntity {
  if (typeof generated !== "object" || generated === null) return edited;
  const next = { ...edited };
  for (const field of editableFields(kind)) {
    const value = (generated as Record<string, unknown>)[field];
    const isTextList = Array.isArray(value) && value.every((entry) => typeof entry === "string");
    if (typeof value === "string" || (field === "personality_traits" && isTextList)) {
      next[field] = value;
    }
  }
  return next;
}

/** The traits of a record or an edited copy as a list: a list as it is, a text split at commas. */
export function traitsList(traits: unknown): string[] {
  if (Array.isArray(traits)) return traits.filter((trait): trait is string => typeof trait === "string");
  if (typeof traits !== "string") return [];
  return traits
    .split(",")
    .map((trait) => trait.trim())
    .filter((trait) => trait !== "");
}

/** The traits as the edit box shows them. */
export function traitsText(traits: unknown): string {
  return traitsList(traits).join(", ");
}

/** The record to save: the edited copy with a traits text split at commas, trimmed, empty ones dropped. */
export function recordToSave(edited: EditedEntity): EditedEntity {
  return typeof edited.personality_traits === "string"
    ? { ...edited, personality_traits: traitsList(edited.personality_traits) }
    : edited;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

const PHYSICAL_CUT = 200;
const TRAITS_CUT = 100;
const MAX_TRAITS = 10;

/** The chat prompt that enhances the physical description of `record`. */
export function physicalPrompt(record: EditedEntity): string {
  const current = text(record.physical_description) || text(record.description);
  const cut = current.length > PHYSICAL_CUT ? `${current.slice(0, PHYSICAL_CUT)}...` : current;
  return (
    `Enhance the physical_description for ${text(record.name)}. Be vivid but concise (max 500 words). ` +
    `Return ONLY plain text, no markdown. Current: ${cut}`
  );
}

/** The chat prompt that suggests personality traits for `record`. */
export function traitsPrompt(record: EditedEntity): string {
  const current = traitsList(record.personality_traits).join(", ").slice(0, TRAITS_CUT);
  return (
    `Generate personality traits for ${text(record.name)}. Return ONLY comma-separated list, no markdown. ` +
    `Current: ${current}`
  );
}

/** An AI answer as plain text: Markdown marks removed, runs of blank lines cut to one, trimmed. */
export function cleanMarkdown(answer: string): string {
  return answer
    .replace(/^#{1,6}\s+/gm, "")
    .replace(/\*\*(.+?)\*\*/g, "$1")
    .replace(/\*(.+?)\*/g, "$1")
    .replace(/`(.+?)`/g, "$1")
    .replace(/^\s*[-*+]\s+/gm, "")
    .replace(/^\s*\d+\.\s+/gm, "")
    .replace(/\n{3,}/g, "\n\n")
    .trim();
}

/** Traits out of an AI answer: split at commas and newlines, trimmed, empty ones dropped, at most ten. */
export function answerTraits(answer: string): string[] {
  return answer
    .split(/[,\n]/)
    .map((trait) => trait.trim())
    .filter((trait) => trait !== "")
    .slice(0, MAX_TRAITS);
}

/** The prompt of image request `index` of `total`: later requests of several ask for a variation. */
export function variationPrompt(
  description: string,
  index: number,
  total: number,
  enhanced: boolean,
): string {
  if (total <= 1 || index === 0) return description;
  return enhanced
    ? `${description}. (Variation ${index + 1})`
    : `${description}. (Variation ${index + 1}: slightly different interpretation)`;
}

/** The description a picture is generated from: the edited one, else the record's. */
export function imageDescription(edited: EditedEntity, record: EditedEntity): string {
  return (
    text(edited.physical_description) ||
    text(edited.description) ||
    text(record.physical_description) ||
    text(record.description)
  );
}

/** The `entityType` of an image request. */
export function imageRequestType(kind: EntityKind): string {
  return kind === "character" || kind === "location" ? kind : "weapon";
}

/** The folder `save_entity_image` stores a non-character picture in. */
export function storedImageType(kind: EntityKind): string {
  return kind === "location" ? "locations" : "objects";
}

/** A research result's address when it may be a link: http and https only. */
export function researchLink(url: unknown): string | null {
  if (typeof url !== "string") return null;
  try {
    const parsed = new URL(url);
    return parsed.protocol === "http:" || parsed.protocol === "https:" ? parsed.href : null;
  } catch {
    return null;
  }
}

/** A cost figure as the card shows it. */
export function costText(cost: unknown): string {
  return (typeof cost === "number" ? cost : 0).toFixed(4);
}
