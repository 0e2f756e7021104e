// SPDX-License-Identifier: MIT
// The book trailer's requests to the maker's service: the administrator's video models, a clip's
// generation (finished at once or a running job) and a job's status.

import { serviceClient } from "@/api/serviceClient";
import { authorization } from "@/publishing/audio/narrationService";

export interface VideoModel {
  id: string;
  name: string;
  provider?: string;
}

export const DEFAULT_VIDEO_MODEL: VideoModel = { id: "evolink-happyhorse11-t2v", name: "Happy Horse 1.1" };
export const CLIP_SECONDS = 5;
export type AspectRatio = "16:9" | "9:16" | "1:1";

export interface VideoRequest {
  prompt: string;
  aspectRatio: AspectRatio;
  /** Sent for administrators only. */
  model?: string;
}

/** A finished clip, a job still running, or an answer that is neither. */
export type VideoAnswer =
  | { kind: "clip"; videoUrl: string; cost: number; duration: number }
  | { kind: "job"; id: string }
  | { kind: "none" };

export interface VideoStatus {
  status: string;
  videoUrl?: string;
}

const MODELS_TIMEOUT_MS = 5000;

function isModel(value: unknown): value is VideoModel {
  const model = value as VideoModel;
  return (
    typeof value === "object" &&
    value !== null &&
    typeof model.id === "string" &&
    typeof model.name === "string"
  );
}

export async function fetchVideoModels(): Promise<VideoModel[]> {
  const answer = await serviceClient.get<{ models?: unknown }>("/api/ai/video-models", {
    ...authorization(),
    timeout: MODELS_TIMEOUT_MS,
  });
  const models = answer.data?.models;
  return Array.isArray(models) ? models.filter(isModel) : [];
}

export async function generateVideo(request: VideoRequest): Promise<VideoAnswer> {
  const body: Record<string, unknown> = {
    prompt: request.prompt,
    duration: CLIP_SECONDS,
    aspectRatio: request.aspectRatio,
  };
  if (request.model !== undefined) body.model = request.model;
  const answer = await serviceClient.post<Record<string, unknown>>(
    "/api/ai/generate-video",
    body,
    authorization(),
  );
  const data = answer.data ?? {};
  if (typeof data.videoUrl === "string" && data.videoUrl !== "") {
    return {
      kind: "clip",
      videoUrl: data.videoUrl,
      cost: typeof data.cost === "number" ? data.cost : 0,
      duration: typeof data.duration === "number" ? data.duration : CLIP_SECONDS,
    };
  }
  if (typeof data.id === "string" && data.id !== "") return { kind: "job", id: data.id };
  return { kind: "none" };
}

export async function fetchVideoStatus(id: string): Promise<VideoStatus> {
  const answer = await serviceClient.get<{ status?: unknown; videoUrl?: unknown }>("/api/ai/video-status", {
    ...authorization(),
    params: { id },
  });
  return {
    status: typeof answer.data?.status === "string" ? answer.data.status : "",
    videoUrl: typeof answer.data?.videoUrl === "string" ? answer.data.videoUrl : undefined,
  };
}
