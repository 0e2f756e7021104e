// SPDX-License-Identifier: MIT
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";

import { startFakeService, type FakeService } from "../../tests/helpers/fakeService";
import { BUILT_IN_MODEL_POLICY, fetchModelPolicy } from "./modelPolicy";

const servicePolicy = {
  defaults: { text: "gpt-5.2", image: "img-3", video: "vid-1" },
  nonAdminLocked: false,
  recommended: ["gpt-5.2", "deepseek-v4-flash"],
};

let service: FakeService;
let answer: { status: number; body?: unknown };

beforeAll(async () => {
  service = await startFakeService(() => answer);
});

afterAll(() => service.close());

beforeEach(() => {
  vi.stubEnv("VITE_SERVICE_URL", service.url);
  service.requests.length = 0;
  useSessionStore.setState({ user: null, token: null, loading: false });
});

describe("fetchModelPolicy", () => {
  it("signed out answers the built-in policy without a request", async () => {
    answer = { status: 200, body: servicePolicy };
    expect(await fetchModelPolicy(true)).toEqual(BUILT_IN_MODEL_POLICY);
    expect(BUILT_IN_MODEL_POLICY).toEqual({
      defaults: {
        text: "deepseek-v4-flash",
        image: "gpt-image-2.5-flare",
        video: "evolink-happyhorse11-t2v",
      },
      nonAdminLocked: true,
      recommended: ["deepseek-v4-flash"],
    });
    expect(service.requests).toEqual([]);
  });

  it.each([
    ["a failed answer", { status: 503, body: { error: "maintenance" } }],
    ["a malformed answer", { status: 200, body: { defaults: "gpt" } }],
  ])("%s gives the built-in policy and is asked again next time", async (_name, failing) => {
    useSessionStore.setState({ token: "tok" });
    answer = failing;
    expect(await fetchModelPolicy()).toEqual(BUILT_IN_MODEL_POLICY);
    expect(await fetchModelPolicy()).toEqual(BUILT_IN_MODEL_POLICY);
    expect(service.requests).toHaveLength(2);
  });

  it("keeps the service's policy for the run unless forced", async () => {
    useSessionStore.setState({ token: "tok" });
    answer = { status: 200, body: servicePolicy };
    expect(await fetchModelPolicy()).toEqual(servicePolicy);
    expect(service.requests[0]).toMatchObject({ method: "GET", url: "/api/ai/model-policy" });
    expect(service.requests[0]?.headers.authorization).toBe("Bearer tok");
    answer = { status: 200, body: { ...servicePolicy, nonAdminLocked: true } };
    expect(await fetchModelPolicy()).toEqual(servicePolicy);
    expect(service.requests).toHaveLength(1);
    expect((await fetchModelPolicy(true)).nonAdminLocked).toBe(true);
    expect(service.requests).toHaveLength(2);
  });
});
