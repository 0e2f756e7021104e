// SPDX-License-Identifier: MIT
import { afterEach, describe, expect, it, vi } from "vitest";

import { emit } from "@/bridge";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { parseDeepLink, startDeepLinks, type DeepLinkRoute } from "./deepLinks";

describe("parsing a deep link", () => {
  const cases: [string, string, DeepLinkRoute | null][] = [
    [
      "Google sign-in callback",
      "dezarira://oauth/callback?code=c1&state=s1",
      { route: "oauth/callback", code: "c1", state: "s1" },
    ],
    [
      "scheme, host and path in capitals, slashes around the path",
      "  DEZARIRA://OAuth/Callback/?code=C&state=S  ",
      { route: "oauth/callback", code: "C", state: "S" },
    ],
    ["parameter names are matched exactly", "dezarira://oauth/callback?Code=c&State=s", null],
    [
      "desktop sign-up callback",
      "dezarira://signup/callback?state=s2&code=c2",
      { route: "signup/callback", code: "c2", state: "s2" },
    ],
    ["a callback without its state", "dezarira://oauth/callback?code=c1", null],
    ["impersonation hand-off", "dezarira://impersonate?code=h1", { route: "impersonate", code: "h1" }],
    ["impersonation without a code", "dezarira://impersonate", null],
    ["host verify with token", "dezarira://verify?token=t1", { route: "verify-email", token: "t1" }],
    [
      "host verify-email with verify",
      "dezarira://verify-email?verify=t2",
      { route: "verify-email", token: "t2" },
    ],
    [
      "verify wins over token",
      "dezarira://verify-email?token=second&verify=first",
      { route: "verify-email", token: "first" },
    ],
    [
      "a link without host uses the path",
      "dezarira:verify-email?token=t3",
      { route: "verify-email", token: "t3" },
    ],
    ["reset link", "dezarira://reset-password?token=r1", { route: "reset-password", token: "r1" }],
    ["reset link without a token", "dezarira://reset-password", null],
    ["reset link with an empty token", "dezarira://reset-password?token=", null],
    ["unknown host", "dezarira://settings?token=x", null],
    ["another scheme", "https://oauth/callback?code=c&state=s", null],
    ["a scheme that only starts alike", "dezarirax://impersonate?code=h", null],
    ["not a URL", "oauth/callback?code=c&state=s", null],
    ["empty text", "", null],
  ];

  it.each(cases)("%s", (_name, text, expected) => {
    expect(parseDeepLink(text)).toEqual(expected);
  });
});

describe("listening to deep links", () => {
  let bridge: FakeBridge | undefined;

  afterEach(() => bridge?.uninstall());

  it("handles the start-up link and new links once each, and ignores unknown ones without logging them", async () => {
    const startLink = "dezarira://verify?token=start";
    bridge = installFakeBridge((cmd) => (cmd === "plugin:deep-link|get_current" ? [startLink] : null));
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const handled: [DeepLinkRoute, string][] = [];
    const stop = await startDeepLinks((route, link) => handled.push([route, link]), new Set());

    bridge.emit("deep-link://new-url", [startLink, "dezarira://unknown?secret=abc"]);
    bridge.emit("deep-link://new-url", "dezarira://impersonate?code=h1");
    bridge.emit("deep-link://new-url", ["dezarira://impersonate?code=h1"]);

    expect(handled).toEqual([
      [{ route: "verify-email", token: "start" }, startLink],
      [{ route: "impersonate", code: "h1" }, "dezarira://impersonate?code=h1"],
    ]);
    expect(warn.mock.calls).toEqual([["[deepLinks] Ignoring unrecognised deep link"]]);

    stop();
    bridge.emit("deep-link://new-url", ["dezarira://impersonate?code=h2"]);
    expect(handled).toHaveLength(2);
  });

  it("goes on when the plugin cannot give the start-up links", async () => {
    bridge = installFakeBridge((cmd) => {
      if (cmd === "plugin:deep-link|get_current") throw new Error("not available");
      return null;
    });
    const handled: DeepLinkRoute[] = [];
    const stop = await startDeepLinks((route) => handled.push(route), new Set());
    bridge.emit("deep-link://new-url", ["dezarira://reset-password?token=r"]);
    expect(handled).toEqual([{ route: "reset-password", token: "r" }]);
    stop();
  });

  it("listens to nothing outside the desktop window", async () => {
    const handled: DeepLinkRoute[] = [];
    const stop = await startDeepLinks((route) => handled.push(route), new Set());
    await emit("deep-link://new-url", ["dezarira://impersonate?code=h"]);
    expect(handled).toEqual([]);
    stop();
  });
});
