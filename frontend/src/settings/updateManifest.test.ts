// SPDX-License-Identifier: MIT
import { afterEach, describe, expect, it, vi } from "vitest";

import { compareVersions, fetchUpdateManifest } from "./updateManifest";

afterEach(() => vi.unstubAllGlobals());

describe("compareVersions", () => {
  it.each([
    ["0.1.10", "0.1.9", "devAhead"],
    ["0.1.9", "0.1.10", "updateAvailable"],
    ["1.2", "1.2.0", "upToDate"],
    ["1.2.0", "1.2", "upToDate"],
    ["x.1", "0.1", "upToDate"],
    ["1.x", "1.1", "updateAvailable"],
    ["2.0.0", "1.99.99", "devAhead"],
    ["0.1.2", "0.1.2", "upToDate"],
  ])("%s against %s is %s", (installed, published, verdict) => {
    expect(compareVersions(installed, published)).toBe(verdict);
  });
});

describe("fetchUpdateManifest", () => {
  it("asks past every cache with the time as `_` and reads the body as the manifest", async () => {
    const fetchMock = vi.fn(async () => new Response(JSON.stringify({ version: "0.2.0" }), { status: 200 }));
    vi.stubGlobal("fetch", fetchMock);
    const manifest = await fetchUpdateManifest("https://releases.example/latest.json", 1234);
    expect(manifest).toEqual({ version: "0.2.0" });
    const [address, init] = fetchMock.mock.calls[0] as unknown as [URL, RequestInit];
    expect(address.toString()).toBe("https://releases.example/latest.json?_=1234");
    expect(init.cache).toBe("no-store");
  });

  it("fails with the status of a refused answer", async () => {
    vi.stubGlobal("fetch", async () => new Response("gone", { status: 404 }));
    await expect(fetchUpdateManifest("https://releases.example/latest.json")).rejects.toThrow("HTTP 404");
  });
});
