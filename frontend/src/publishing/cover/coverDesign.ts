// SPDX-License-Identifier: MIT
// The cover designer's rules: the two formats, the image models and what a failed generation tells the
// writer.

import i18n from "@/i18n";

export type CoverFormat = "paperback" | "hardcover";

/** A format's size in inches and how its preview frame is drawn. */
export interface FormatGeometry {
  width: number;
  height: number;
  spine: number;
  /** The frame's width over its height. */
  aspect: number;
  frameHeightPx: number;
}

export const coverFormats: Record<CoverFormat, FormatGeometry> = {
  paperback: { width: 6, height: 9, spine: 0, aspect: 6 / 9, frameHeightPx: 600 },
  hardcover: { width: 13, height: 9, spine: 1, aspect: 1.78, frameHeightPx: 450 },
};

/** The preview's caption, not translated. */
export function formatCaption(format: CoverFormat): string {
  const geometry = coverFormats[format];
  return format === "paperback"
    ? `Paperback: ${geometry.width}″ × ${geometry.height}″`
    : `Hardcover Jacket: Full wrap with ${geometry.spine}″ spine`;
}

/** A model the administrator may choose for painting. */
export interface ImageModel {
  id: string;
  name: string;
  provider?: string;
}

export const DEFAULT_COVER_MODEL = "gpt-image-2.5-flare";
/** The choice when the service's list cannot be had. */
export const FALLBACK_COVER_MODELS: readonly ImageModel[] = [
  { id: DEFAULT_COVER_MODEL, name: "GPT Image 2.5 Flare" },
];

/** A choice's text: the name, and the provider in parentheses when known. */
export function modelLabel(model: ImageModel): string {
  return model.provider ? `${model.name} (${model.provider})` : model.name;
}

/** The alert of a failed generation, judged by the error's text in this order. */
export function generationFailureText(error: string): string {
  if (error.includes("API key")) return i18n.t("coverDesigner.checkApiKey");
  if (error.includes("server error") || error.includes("500")) return i18n.t("coverDesigner.serverError");
  if (error.includes("Rate limit")) return i18n.t("coverDesigner.rateLimited");
  return i18n.t("coverDesigner.generationFailed", { error });
}
