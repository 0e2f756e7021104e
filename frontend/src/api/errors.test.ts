// SPDX-License-Identifier: MIT
import { describe, expect, it, vi } from "vitest";

import { DezariRAError, checkServiceResponse, runAiCommand, toAiError } from "./errors";
import type { AiErrorDetails } from "./records";

const ZWSP_COLONS = ":\u200b:";
const UNSUPPORTED_TEXT = "That AI model isn't available. Please choose a different model in Settings.";

interface Row {
  name: string;
  failure: unknown;
  code: string;
  message: string;
  details: AiErrorDetails;
}

const rows: Row[] = [
  {
    name: "401 with AUTH_EXPIRED",
    failure: "VORLITH_ERR::401::AUTH_EXPIRED::Session expired",
    code: "AUTH_EXPIRED",
    message: "Session expired",
    details: { status: 401, backendCode: "AUTH_EXPIRED" },
  },
  {
    name: "401 with an outside code, also in the JSON",
    failure: 'VORLITH_ERR::401::TOKEN_EXPIRED::Token expired::{"code":"TOKEN_EXPIRED"}',
    code: "AUTH_EXPIRED",
    message: "Token expired",
    details: { status: 401, backendCode: "TOKEN_EXPIRED" },
  },
  {
    name: "lower-case code with a numeric retryAfter",
    failure: 'VORLITH_ERR::429::rate_limited::Slow down::{"retryAfter":30}',
    code: "RATE_LIMITED",
    message: "Slow down",
    details: { status: 429, backendCode: "RATE_LIMITED", retryAfterSeconds: 30 },
  },
  {
    name: "a known code wins over the status",
    failure: "VORLITH_ERR::502::BACKEND_ERROR::Bad gateway",
    code: "BACKEND_ERROR",
    message: "Bad gateway",
    details: { status: 502, backendCode: "BACKEND_ERROR" },
  },
  {
    name: "503 with an unknown code",
    failure: "VORLITH_ERR::503::UPSTREAM_DOWN::Try later",
    code: "SERVER_ERROR",
    message: "Try later",
    details: { status: 503, backendCode: "UPSTREAM_DOWN" },
  },
  {
    name: "a status piece without digits",
    failure: "VORLITH_ERR::abc::WEIRD::Odd",
    code: "BACKEND_ERROR",
    message: "Odd",
    details: { status: undefined, backendCode: "WEIRD" },
  },
  {
    name: "UNSUPPORTED_MODEL shows the translated text",
    failure: 'VORLITH_ERR::400::UNSUPPORTED_MODEL::Model gpt-x not offered::{"code":"UNSUPPORTED_MODEL"}',
    code: "UNSUPPORTED_MODEL",
    message: UNSUPPORTED_TEXT,
    details: { status: 400, backendCode: "UNSUPPORTED_MODEL" },
  },
  {
    name: "the JSON code decides when the code piece is empty",
    failure: 'VORLITH_ERR::403::::::{"code":"forbidden","error":"Plan too small"}',
    code: "FORBIDDEN",
    message: "Plan too small",
    details: { status: 403, backendCode: "FORBIDDEN" },
  },
  {
    name: "message from the JSON's message field, then the fixed text",
    failure: 'VORLITH_ERR::500::::::{"message":"Crashed"}',
    code: "SERVER_ERROR",
    message: "Crashed",
    details: { status: 500, backendCode: undefined },
  },
  {
    name: "no message anywhere",
    failure: "VORLITH_ERR::418::::",
    code: "BACKEND_ERROR",
    message: "Backend error",
    details: { status: 418, backendCode: undefined },
  },
  {
    name: "a JSON part holding :: is joined back before parsing",
    failure: 'VORLITH_ERR::429::RATE_LIMITED::Wait::{"note":"a::b","retryAfter":5}',
    code: "RATE_LIMITED",
    message: "Wait",
    details: { status: 429, backendCode: "RATE_LIMITED", retryAfterSeconds: 5 },
  },
  {
    name: "escaped colons stay in the message",
    failure: `VORLITH_ERR::500::SERVER_ERROR::Parse error at 1${ZWSP_COLONS}2`,
    code: "SERVER_ERROR",
    message: `Parse error at 1${ZWSP_COLONS}2`,
    details: { status: 500, backendCode: "SERVER_ERROR" },
  },
  {
    name: "JSON that is not an object counts as empty",
    failure: 'VORLITH_ERR::429::::::["code","X"]',
    code: "RATE_LIMITED",
    message: "Backend error",
    details: { status: 429, backendCode: undefined },
  },
  {
    name: "plain text naming a failed request",
    failure: "Request failed: connection refused",
    code: "NETWORK_ERROR",
    message: "Request failed: connection refused",
    details: {},
  },
  {
    name: "plain text naming a failed send, any case",
    failure: new Error("FAILED TO SEND request body"),
    code: "NETWORK_ERROR",
    message: "FAILED TO SEND request body",
    details: {},
  },
  {
    name: "a plain parse failure",
    failure: "Failed to parse response: expected value at line 1",
    code: "BACKEND_ERROR",
    message: "Failed to parse response: expected value at line 1",
    details: {},
  },
  { name: "an empty text", failure: "", code: "BACKEND_ERROR", message: "Backend error", details: {} },
  {
    name: "nothing at all",
    failure: undefined,
    code: "BACKEND_ERROR",
    message: "Backend error",
    details: {},
  },
];

describe("toAiError", () => {
  it.each(rows)("$name", ({ failure, code, message, details }) => {
    const error = toAiError(failure);
    const raw = typeof failure === "string" ? failure : failure instanceof Error ? failure.message : "";
    expect(error).toBeInstanceOf(DezariRAError);
    expect(error.name).toBe("DezariRAError");
    expect(error.code).toBe(code);
    expect(error.message).toBe(message);
    expect(error.status).toBe(details.status);
    expect(error.details).toEqual({ ...details, raw });
  });

  it("returns an AI error unchanged", () => {
    const original = new DezariRAError("FORBIDDEN", "No");
    expect(toAiError(original)).toBe(original);
  });
});

describe("runAiCommand", () => {
  it("converts a failure and announces an expired sign-in once", async () => {
    const heard = vi.fn();
    window.addEventListener("vorlith:auth-expired", heard);
    const call = () => Promise.reject(new Error("VORLITH_ERR::401::AUTH_EXPIRED::Expired"));
    await expect(runAiCommand(call)).rejects.toMatchObject({ code: "AUTH_EXPIRED", message: "Expired" });
    window.removeEventListener("vorlith:auth-expired", heard);
    expect(heard).toHaveBeenCalledTimes(1);
    expect((heard.mock.calls[0]?.[0] as CustomEvent).detail).toMatchObject({ status: 401 });
  });

  it("does not announce other codes and passes results through", async () => {
    const heard = vi.fn();
    window.addEventListener("vorlith:auth-expired", heard);
    await expect(
      runAiCommand(() => Promise.reject(new Error("VORLITH_ERR::403::FORBIDDEN::No"))),
    ).rejects.toMatchObject({
      code: "FORBIDDEN",
    });
    await expect(runAiCommand(() => Promise.resolve(42))).resolves.toBe(42);
    window.removeEventListener("vorlith:auth-expired", heard);
    expect(heard).not.toHaveBeenCalled();
  });
});

describe("checkServiceResponse", () => {
  const json = (status: number, body: unknown) =>
    new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });

  it("throws the translated model error for 400 with that code", async () => {
    await expect(
      checkServiceResponse(json(400, { code: "unsupported_model", error: "nope" })),
    ).rejects.toMatchObject({
      code: "UNSUPPORTED_MODEL",
      message: UNSUPPORTED_TEXT,
      details: { status: 400, backendCode: "UNSUPPORTED_MODEL" },
    });
  });

  it.each([
    ["a success", json(200, { code: "UNSUPPORTED_MODEL" })],
    ["another status", json(429, { code: "UNSUPPORTED_MODEL" })],
    ["another code", json(400, { code: "BAD_INPUT" })],
    ["a body that is not JSON", new Response("oops", { status: 400 })],
  ])("leaves %s to the caller", async (_name, answer) => {
    await expect(checkServiceResponse(answer)).resolves.toBeUndefined();
  });
});
