// SPDX-License-Identifier: MIT
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";

import { installNetworkErrorLog, networkErrorLog, serviceClient } from "@/api/serviceClient";

import { startFakeService, type FakeService } from "../../tests/helpers/fakeService";
import { DebugInfoReport } from "./debugInfo";

const session = { userEmail: "ann@example.com", userId: "u-1", isAuthenticated: true };
let service: FakeService;

beforeAll(async () => {
  service = await startFakeService((request) => ({
    status: 503,
    body: { error: `busy ${request.url}`, code: "SERVICE_BUSY" },
  }));
  (globalThis as { __VORLITH_SERVICE_URL__?: string }).__VORLITH_SERVICE_URL__ = service.url;
});

afterAll(async () => {
  delete (globalThis as { __VORLITH_SERVICE_URL__?: string }).__VORLITH_SERVICE_URL__;
  await service.close();
});

describe("DebugInfoReport", () => {
  it("reads the facts, then (none) when no request failed", () => {
    vi.useFakeTimers({ now: new Date("2026-12-01T10:00:00.000Z"), toFake: ["Date"] });
    const text = DebugInfoReport.text(session, []);
    vi.useRealTimers();
    const facts = {
      generatedAt: "2026-12-01T10:00:00.000Z",
      appVersion: "0.1.2",
      prod: true,
      resolvedApiUrl: service.url,
      userAgent: navigator.userAgent,
      language: navigator.language,
      onLine: navigator.onLine,
      ...session,
    };
    expect(text).toBe(
      [
        "=== Vorlith debug info ===",
        JSON.stringify(facts, null, 2),
        "",
        "Captured network errors (most recent 0):",
        "  (none)",
        "",
      ].join("\n"),
    );
  });

  it("lists the latest 50 of 60 failed service requests, oldest first", async () => {
    installNetworkErrorLog();
    for (let i = 1; i <= 60; i += 1) {
      await serviceClient.get(`/api/item/${i}`).catch(() => undefined);
    }
    const lines = DebugInfoReport.text(session).split("\n");
    const heading = lines.indexOf("Captured network errors (most recent 50):");
    const entries = lines.slice(heading + 1, -1);
    expect(entries).toHaveLength(50);
    expect(entries[0]).toMatch(
      new RegExp(
        `^ {2}\\[\\d{4}-\\d\\d-\\d\\dT[\\d:.]+Z\\] GET ${service.url}/api/item/11 → 503 \\(ERR_BAD_RESPONSE\\): busy /api/item/11$`,
      ),
    );
    expect(entries[49]).toContain("/api/item/60 → 503");
    expect(lines.at(-1)).toBe("");
    expect(networkErrorLog()).toHaveLength(50);
  });

  it("writes no-status and leaves the code out when a request never got an answer", () => {
    const text = DebugInfoReport.text(session, [
      { ts: "T", method: "POST", url: "<unknown>", status: null, code: null, message: "Network Error" },
    ]);
    expect(text).toContain("\n  [T] POST <unknown> → no-status: Network Error\n");
  });
});
