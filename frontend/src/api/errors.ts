// SPDX-License-Identifier: MIT
// The interface's error of AI features and the conversion of any failure into it.

import { windowEvents } from "@/events/windowEvents";
import i18n from "@/i18n";

import type { AiErrorDetails } from "./records";

export const AiErrorCode = {
  NOT_LOGGED_IN: "NOT_LOGGED_IN",
  AUTH_EXPIRED: "AUTH_EXPIRED",
  UNSUPPORTED_MODEL: "UNSUPPORTED_MODEL",
  RATE_LIMITED: "RATE_LIMITED",
  FORBIDDEN: "FORBIDDEN",
  SERVER_ERROR: "SERVER_ERROR",
  NETWORK_ERROR: "NETWORK_ERROR",
  BACKEND_ERROR: "BACKEND_ERROR",
} as const;

export type AiErrorCode = (typeof AiErrorCode)[keyof typeof AiErrorCode];

/** The one error type of AI features: a code the interface can act on and a message for the writer. */
export class DezariRAError extends Error {
  override readonly name = "DezariRAError";
  readonly status: number | undefined;

  constructor(
    readonly code: AiErrorCode,
    message: string,
    readonly details: AiErrorDetails = {},
  ) {
    super(message);
    this.status = details.status;
  }
}

const STRUCTURED_PREFIX = "VORLITH_ERR::";
const knownCodes = new Set<string>(Object.values(AiErrorCode));

/** The code that a status implies when the failure names no known code. */
function codeForStatus(status: number | undefined): AiErrorCode {
  if (status === 401) return AiErrorCode.AUTH_EXPIRED;
  if (status === 403) return AiErrorCode.FORBIDDEN;
  if (status === 429) return AiErrorCode.RATE_LIMITED;
  if (status !== undefined && status >= 500 && status <= 599) return AiErrorCode.SERVER_ERROR;
  return AiErrorCode.BACKEND_ERROR;
}

/** The text of any failure as screens show it: an error's message, else the value as text. */
export function errorText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

/** As `errorText`, with no text for a missing failure. */
function failureText(failure: unknown): string {
  return failure === null || failure === undefined ? "" : errorText(failure);
}

function plainFailure(text: string): DezariRAError {
  const lower = text.toLowerCase();
  if (lower.includes("request failed") || lower.includes("network") || lower.includes("failed to send")) {
    return new DezariRAError(AiErrorCode.NETWORK_ERROR, text || "Network error", { raw: text });
  }
  return new DezariRAError(AiErrorCode.BACKEND_ERROR, text || "Backend error", { raw: text });
}

function parseJsonObject(text: string): Record<string, unknown> {
  if (text === "") return {};
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === "object" && value !== null && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : {};
  } catch {
    return {};
  }
}

function textField(record: Record<string, unknown>, key: string): string | undefined {
  const value = record[key];
  return typeof value === "string" ? value : undefined;
}

/** Converts any failure (an AI error, a failure text, an error object, anything else) into an AI error. */
export function toAiError(failure: unknown): DezariRAError {
  if (failure instanceof DezariRAError) return failure;
  const text = failureText(failure);
  if (!text.startsWith(STRUCTURED_PREFIX)) return plainFailure(text);

  const [statusPiece = "", codePiece = "", messagePiece = "", ...jsonPieces] = text
    .slice(STRUCTURED_PREFIX.length)
    .split("::");
  const statusMatch = /^\d+/.exec(statusPiece);
  const status = statusMatch ? Number(statusMatch[0]) : undefined;
  const json = parseJsonObject(jsonPieces.join("::"));
  const jsonCode = textField(json, "code");

  const backendCode = (jsonCode ?? codePiece).toUpperCase() || undefined;
  const named = (jsonCode ?? codePiece).toUpperCase();
  const code = knownCodes.has(named) ? (named as AiErrorCode) : codeForStatus(status);

  let message =
    messagePiece !== ""
      ? messagePiece
      : (textField(json, "error") ?? textField(json, "message") ?? "Backend error");
  if (code === AiErrorCode.UNSUPPORTED_MODEL) {
    message = i18n.t("aiErrors.unsupportedModel");
  }

  const details: AiErrorDetails = { status, raw: text, backendCode };
  if (typeof json.retryAfter === "number") {
    details.retryAfterSeconds = json.retryAfter;
  }
  return new DezariRAError(code, message, details);
}

/** Tells the window about an error that needs attention elsewhere: an expired sign-in. */
export function announceAiError(error: DezariRAError): void {
  if (typeof window === "undefined") return;
  if (error.code === AiErrorCode.AUTH_EXPIRED) {
    windowEvents.emit("vorlith:auth-expired", error.details);
  }
}

/** Awaits one AI call; a failure is converted, announced and thrown as an AI error. */
export async function runAiCommand<T>(call: () => Promise<T>): Promise<T> {
  try {
    return await call();
  } catch (failure) {
    const error = toAiError(failure);
    announceAiError(error);
    throw error;
  }
}

/** Fails at once because nobody is signed in. */
export function requireSignIn(message = "Please sign in to use AI features."): never {
  throw new DezariRAError(AiErrorCode.NOT_LOGGED_IN, message);
}

/** The UNSUPPORTED_MODEL error for a 400 answer whose JSON code names that case, else null. */
export function unsupportedModelError(status: number, body: unknown): DezariRAError | null {
  if (status !== 400) return null;
  const record = typeof body === "string" ? parseJsonObject(body) : body;
  if (typeof record !== "object" || record === null) return null;
  const code = (record as Record<string, unknown>).code;
  if (typeof code !== "string" || code.toUpperCase() !== AiErrorCode.UNSUPPORTED_MODEL) return null;
  return new DezariRAError(AiErrorCode.UNSUPPORTED_MODEL, i18n.t("aiErrors.unsupportedModel"), {
    status,
    backendCode: code.toUpperCase(),
  });
}

/** For a direct service answer: throws the UNSUPPORTED_MODEL error for that 400 case, else does nothing. */
export async function checkServiceResponse(answer: Response): Promise<void> {
  if (answer.ok || answer.status !== 400) return;
  let body: unknown;
  try {
    body = await answer.clone().json();
  } catch {
    return;
  }
  const error = unsupportedModelError(answer.status, body);
  if (error) throw error;
}
