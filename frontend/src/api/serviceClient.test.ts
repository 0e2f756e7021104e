// SPDX-License-Identifier: MIT
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { startFakeService, type FakeService } from "../../tests/helpers/fakeService";
import { DezariRAError } from "./errors";
import {
  installNetworkErrorLog,
  networkErrorLog,
  serviceBaseUrl,
  serviceClient,
  serviceFailureText,
} from "./serviceClient";

let service: FakeService;

beforeAll(async () => {
  installNetworkErrorLog();
  service = await startFakeService((request) => {
    if (request.url === "/api/ai/chat")
      return { status: 400, body: { code: "unsupported_model", error: "no such model" } };
    if (request.url === "/api/auth/login")
      return { status: 400, body: { code: "UNSUPPORTED_MODEL", error: "odd" } };
    const refusal = /^\/refuse\/(.*)$/.exec(request.url ?? "");
    if (refusal) return { status: 404, body: JSON.parse(decodeURIComponent(refusal[1] ?? "")) as unknown };
    return { status: 503, body: { error: "maintenance", code: "DOWN" } };
  });
});

afterAll(() => service.close());

beforeEach(() => {
  vi.stubEnv("VITE_SERVICE_URL", service.url);
});

describe("the service base URL", () => {
  it("is the build setting without a trailing slash, else the built-in address", () => {
    vi.stubEnv("VITE_SERVICE_URL", "http://127.0.0.1:9/");
    expect(serviceBaseUrl()).toBe("http://127.0.0.1:9");
    vi.stubEnv("VITE_SERVICE_URL", "");
    expect(serviceBaseUrl()).toMatch(/^https:\/\//);
  });

  it("prefers the address the native program hands to the page", () => {
    vi.stubGlobal("__VORLITH_SERVICE_URL__", "http://127.0.0.1:4321/");
    expect(serviceBaseUrl()).toBe("http://127.0.0.1:4321");
    vi.stubGlobal("__VORLITH_SERVICE_URL__", "  ");
    expect(serviceBaseUrl()).toBe(service.url.replace(/\/+$/, ""));
    vi.unstubAllGlobals();
  });
});

describe("the model check on AI answers", () => {
  it("turns a 400 UNSUPPORTED_MODEL answer under /api/ai/ into the interface's error", async () => {
    const failure = serviceClient.post("/api/ai/chat", { model: "x" });
    await expect(failure).rejects.toBeInstanceOf(DezariRAError);
    await expect(failure).rejects.toMatchObject({ code: "UNSUPPORTED_MODEL", status: 400 });
  });

  it("leaves other paths to the caller's own handling", async () => {
    await expect(serviceClient.post("/api/auth/login", {})).rejects.not.toBeInstanceOf(DezariRAError);
  });
});

describe("the failure log", () => {
  it("records method, address, status, code and the answer's error, keeping the newest 50", async () => {
    for (let index = 0; index < 55; index += 1) {
      await serviceClient.get(`/api/projects/${index}`).catch(() => undefined);
    }
    const log = networkErrorLog();
    expect(log).toHaveLength(50);
    expect(log.at(-1)).toMatchObject({
      method: "GET",
      url: `${service.url}/api/projects/54`,
      status: 503,
      code: "ERR_BAD_RESPONSE",
      message: "maintenance",
    });
    expect(log[0]?.url).toBe(`${service.url}/api/projects/5`);
  });
});

describe("the text of a refused request", () => {
  it.each([
    [{ message: "Voice not found", error: "NOT_FOUND" }, "Voice not found"],
    [{ error: "Quota used up" }, "Quota used up"],
    [{ message: "", error: "Quota used up" }, "Quota used up"],
    [{ code: "X" }, "Request failed with status code 404"],
    ["plain text", "Request failed with status code 404"],
  ])("answer %j reads %j", async (body, text) => {
    const failure: unknown = await serviceClient
      .get(`/refuse/${encodeURIComponent(JSON.stringify(body))}`)
      .catch((error: unknown) => error);
    expect(serviceFailureText(failure)).toBe(text);
  });

  it("is the failure's own text when no answer came", () => {
    expect(serviceFailureText(new Error("Network Error"))).toBe("Network Error");
  });
});
