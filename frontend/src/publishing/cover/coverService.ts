// SPDX-License-Identifier: MIT
// What the cover designer asks of the service and the native side: the administrator's image models, a
// painted cover, a stored one, and an uploaded picture turned into PNG (the stored cover is a ".png" that
// the EPUB embeds as such, whatever the writer picked).

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import type { CoverMetadata, Project } from "@/api/records";
import { serviceClient } from "@/api/serviceClient";
import { sessionToken } from "@/auth/session";
import { dialog } from "@/bridge";
import i18n from "@/i18n";

import {
  FALLBACK_COVER_MODELS,
  generationFailureText,
  type CoverFormat,
  type ImageModel,
} from "./coverDesign";

const MODEL_LIST_TIMEOUT_MS = 5000;

function imageModelsOf(list: unknown): ImageModel[] | null {
  if (!Array.isArray(list)) return null;
  return list.flatMap((entry: unknown) => {
    if (typeof entry !== "object" || entry === null) return [];
    const { id, name, provider } = entry as Record<string, unknown>;
    if (typeof id !== "string") return [];
    return [
      {
        id,
        name: typeof name === "string" ? name : id,
        ...(typeof provider === "string" ? { provider } : {}),
      },
    ];
  });
}

/** The service's image models; the built-in one alone when the list cannot be had. */
export async function fetchCoverModels(): Promise<ImageModel[]> {
  try {
    const token = sessionToken();
    if (!token) throw new Error("not signed in");
    const answer = await serviceClient.get<{ models?: unknown }>("/api/ai/models", {
      params: { type: "image" },
      headers: { Authorization: `Bearer ${token}` },
      timeout: MODEL_LIST_TIMEOUT_MS,
    });
    const models = imageModelsOf(answer.data?.models);
    if (!models) throw new Error("the answer holds no model list");
    return models;
  } catch {
    return [...FALLBACK_COVER_MODELS];
  }
}

function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error("the file could not be read"));
    reader.readAsDataURL(file);
  });
}

/** A picked image file as a PNG data address, at its own size. */
export async function pngDataUrl(file: Blob): Promise<string> {
  const image = new Image();
  image.src = await readAsDataUrl(file);
  await image.decode();
  const canvas = document.createElement("canvas");
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("no drawing surface");
  context.drawImage(image, 0, 0);
  return canvas.toDataURL("image/png");
}

/** Reads an uploaded picture, or tells the writer why it cannot be used. */
export async function uploadedCover(file: Blob): Promise<string | null> {
  try {
    return await pngDataUrl(file);
  } catch (error) {
    console.error("Failed to read cover image:", error);
    await dialog.message(i18n.t("coverDesigner.uploadFailed", { error: errorText(error) }), {
      kind: "error",
    });
    return null;
  }
}

/** Paints a cover for the open project; null (the writer told why) when it fails. */
export async function generateCover(
  project: Project,
  prompt: string,
  format: CoverFormat,
  model: string | null,
): Promise<string | null> {
  try {
    return await CommandApi.generateCoverImage(project.id, project.path, prompt, format, model ?? undefined);
  } catch (error) {
    console.error("Failed to generate cover:", error);
    await dialog.message(generationFailureText(errorText(error)), { kind: "error" });
    return null;
  }
}

/** Stores `image` as the project's cover of `format` and tells the writer where it went. */
export async function saveCover(
  project: Project,
  image: string,
  format: CoverFormat,
  metadata: CoverMetadata,
): Promise<void> {
  let path: string;
  try {
    path = await CommandApi.saveCoverImage(project.id, project.path, image, format, metadata);
  } catch (error) {
    console.error("Failed to save cover:", error);
    await dialog.message(i18n.t("coverDesigner.saveFailed", { error: errorText(error) }), { kind: "error" });
    return;
  }
  await dialog.message(i18n.t("coverDesigner.saved", { path }));
}
