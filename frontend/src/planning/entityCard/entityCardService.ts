// SPDX-License-Identifier: MIT
// The entity card's requests to the maker's service, each with the signed-in user's bearer token.

import { sessionToken } from "@/auth/session";
import { serviceClient } from "@/api/serviceClient";

import { variationPrompt } from "./entityCardModel";

export { serviceFailureText } from "@/api/serviceClient";

export const NOT_SIGNED_IN = "Please login to use AI features";
export const DEFAULT_IMAGE_MODEL = "gpt-image-2.5-flare";
export const ALL_GENERATIONS_FAILED = "All generations failed";

/** The request options with the bearer token; without a sign-in it fails with `notSignedIn`. */
export function authorization(notSignedIn = NOT_SIGNED_IN): { headers: { Authorization: string } } {
  const token = sessionToken();
  if (!token) throw new Error(notSignedIn);
  return { headers: { Authorization: `Bearer ${token}` } };
}

async function post<T>(path: string, body: Record<string, unknown>): Promise<T> {
  const answer = await serviceClient.post<T>(path, body, authorization());
  return answer.data;
}

export interface ImageModel {
  id: string;
  name: string;
  provider: string;
}

/** The administrator's image models, or none when the list cannot be had. */
export async function fetchImageModels(): Promise<ImageModel[]> {
  try {
    const answer = await serviceClient.get<{ models?: unknown }>("/api/ai/image-models", authorization());
    const models = answer.data?.models;
    if (!Array.isArray(models)) return [];
    return models.filter(
      (model): model is ImageModel =>
        typeof model === "object" && model !== null && typeof (model as ImageModel).id === "string",
    );
  } catch {
    return [];
  }
}

export interface GeneratedImage {
  url: string;
  cost: number;
}

export interface ImageRequest {
  description: string;
  count: number;
  entityName: string;
  entityType: string;
  /** Sent for administrators only. */
  model: string | null;
  /** An enhanced prompt: its own variation suffix, and no further enhancement by the service. */
  enhanced: boolean;
  onProgress: (current: number, total: number) => void;
}

export interface ImageBatch {
  images: GeneratedImage[];
  failed: number;
}

/** The body of a picture request: the prompt and entity with the fixed size, quality and style. */
export function imageRequestBody(
  prompt: string,
  entityName: string,
  entityType: string,
): Record<string, unknown> {
  return { prompt, entityName, entityType, size: "1024x1024", quality: "hd", style: "vivid" };
}

/** One picture request with the given body and request options. */
export async function requestImage(
  body: Record<string, unknown>,
  options: { headers: { Authorization: string } },
): Promise<GeneratedImage> {
  const answer = await serviceClient.post<{ imageUrl?: unknown; cost?: unknown }>(
    "/api/ai/generate-image",
    body,
    options,
  );
  if (typeof answer.data?.imageUrl !== "string") throw new Error("No image URL in response");
  return { url: answer.data.imageUrl, cost: typeof answer.data.cost === "number" ? answer.data.cost : 0 };
}

/** Asks for `count` pictures at once; fails only when every request failed. */
export async function generateImages(request: ImageRequest): Promise<ImageBatch> {
  const options = authorization();
  let done = 0;
  request.onProgress(0, request.count);
  const attempts = Array.from({ length: request.count }, async (_, index) => {
    const prompt = variationPrompt(request.description, index, request.count, request.enhanced);
    const body = imageRequestBody(prompt, request.entityName, request.entityType);
    if (request.model) body.model = request.model;
    if (request.enhanced) body.skipEnhancement = true;
    try {
      return await requestImage(body, options);
    } finally {
      request.onProgress(++done, request.count);
    }
  });
  const settled = await Promise.allSettled(attempts);
  const images = settled.flatMap((result) => (result.status === "fulfilled" ? [result.value] : []));
  if (images.length === 0) throw new Error(ALL_GENERATIONS_FAILED);
  return { images, failed: request.count - images.length };
}

export interface GeneratedEntity {
  entityData: unknown;
  cost: number;
}

export async function generateEntity(
  entityType: string,
  entityName: string,
  existingData: Record<string, unknown>,
  model: string,
): Promise<GeneratedEntity> {
  const answer = await post<{ entityData?: unknown; cost?: unknown }>("/api/ai/generate-entity", {
    entityType,
    entityName,
    existingData,
    model,
  });
  return { entityData: answer?.entityData, cost: typeof answer?.cost === "number" ? answer.cost : 0 };
}

/** One whole chat answer for a field enhancement. */
export async function enhanceField(
  message: string,
  model: string,
): Promise<{ message: string; cost: number }> {
  const answer = await post<{ message?: unknown; cost?: unknown }>("/api/ai/chat", {
    message,
    model,
    contextScope: "chapter",
    stream: false,
    feature: "worldbuilding_enhance",
  });
  return {
    message: typeof answer?.message === "string" ? answer.message : "",
    cost: typeof answer?.cost === "number" ? answer.cost : 0,
  };
}

export async function enhanceImagePrompt(prompt: string): Promise<string> {
  const answer = await post<{ enhancedPrompt?: unknown }>("/api/ai/enhance-image-prompt", {
    prompt,
    style: "vivid",
  });
  return typeof answer?.enhancedPrompt === "string" ? answer.enhancedPrompt : "";
}

export interface ResearchResult {
  url: unknown;
  title: string;
  content: string;
}

export async function research(query: string): Promise<{ results: ResearchResult[]; cost: number }> {
  const answer = await post<{ results?: unknown; cost?: unknown }>("/api/ai/web-search", {
    query,
    maxResults: 5,
  });
  const results = Array.isArray(answer?.results) ? answer.results : [];
  return {
    results: results
      .filter((entry): entry is Record<string, unknown> => typeof entry === "object" && entry !== null)
      .map((entry) => ({
        url: entry.url,
        title: typeof entry.title === "string" ? entry.title : "",
        content: typeof entry.content === "string" ? entry.content : "",
      })),
    cost: typeof answer?.cost === "number" ? answer.cost : 0,
  };
}
