// SPDX-License-Identifier: MIT
// The service's model policy: which models are the defaults, whether non-administrators are held to them,
// and which are recommended. The built-in policy stands in whenever the service's is not available.

import { serviceClient } from "@/api/serviceClient";
import { sessionToken } from "@/api/sessionSource";

import { DEFAULT_TEXT_MODEL } from "./workspaceStorage";

export interface ModelPolicy {
  defaults: { text: string; image: string; video: string };
  nonAdminLocked: boolean;
  recommended: string[];
}

export const BUILT_IN_MODEL_POLICY: ModelPolicy = {
  defaults: { text: DEFAULT_TEXT_MODEL, image: "gpt-image-2.5-flare", video: "evolink-happyhorse11-t2v" },
  nonAdminLocked: true,
  recommended: [DEFAULT_TEXT_MODEL],
};

let fetchedPolicy: ModelPolicy | null = null;

function isModelPolicy(value: unknown): value is ModelPolicy {
  if (typeof value !== "object" || value === null) return false;
  const { defaults, nonAdminLocked, recommended } = value as Record<string, unknown>;
  if (typeof defaults !== "object" || defaults === null) return false;
  const models = defaults as Record<string, unknown>;
  return (
    ["text", "image", "video"].every((kind) => typeof models[kind] === "string") &&
    typeof nonAdminLocked === "boolean" &&
    Array.isArray(recommended) &&
    recommended.every((id) => typeof id === "string")
  );
}

/**
 * The policy fetched earlier in this run unless `force`; signed out, the built-in one without a request;
 * else the service's answer, kept for the rest of the run. A failed or malformed answer gives the built-in
 * policy and is asked again next time.
 */
export async function fetchModelPolicy(force = false): Promise<ModelPolicy> {
  if (fetchedPolicy && !force) return fetchedPolicy;
  const token = sessionToken();
  if (!token) return BUILT_IN_MODEL_POLICY;
  try {
    const answer = await serviceClient.get<unknown>("/api/ai/model-policy", {
      headers: { Authorization: `Bearer ${token}` },
    });
    if (!isModelPolicy(answer.data)) return BUILT_IN_MODEL_POLICY;
    fetchedPolicy = answer.data;
    return fetchedPolicy;
  } catch {
    return BUILT_IN_MODEL_POLICY;
  }
}
