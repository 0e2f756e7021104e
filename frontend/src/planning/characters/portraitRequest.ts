// SPDX-License-Identifier: MIT
// The character database's portrait: what it is generated from, the one picture request to the maker's
// service, and how its failures read.

import type { PlanningCharacter } from "@/stores/planningStore";

import {
  authorization,
  imageRequestBody,
  requestImage,
  type GeneratedImage,
} from "../entityCard/entityCardService";

export const PORTRAIT_NOT_SIGNED_IN = "Please sign in to use AI features.";

/** The prompt of a portrait: the physical description, else the description; empty when there is neither. */
export function portraitPrompt(
  character: Pick<PlanningCharacter, "physical_description" | "description">,
): string {
  return (character.physical_description || character.description || "").trim();
}

export function generatePortrait(prompt: string, name: string): Promise<GeneratedImage> {
  return requestImage(imageRequestBody(prompt, name, "character"), authorization(PORTRAIT_NOT_SIGNED_IN));
}

/** A failure about the account or its key, shown as an error of its own rather than a failed generation. */
export function isAccountFailure(message: string): boolean {
  return message.includes("API key") || message.includes("login");
}
