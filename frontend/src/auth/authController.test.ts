// SPDX-License-Identifier: MIT
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { serviceClient } from "@/api/serviceClient";
import { useProjectStore } from "@/stores/projectStore";

import {
  admin,
  PASSWORD,
  startAccountService,
  writer,
  type FakeAccountService,
} from "../../tests/helpers/fakeAccountService";
import { installFakeDesktop, type FakeDesktop } from "../../tests/helpers/fakeDesktop";
import { aProject } from "../../tests/helpers/records";
import { createAuthController, type AuthController } from "./authController";
import { useSessionStore } from "./session";

const NOT_VERIFIED = "Sign-in could not be verified. Please start again from the app.";
const project = aProject();

let service: FakeAccountService;
let desktop: FakeDesktop;
let controller: AuthController;

beforeAll(async () => {
  service = await startAccountService();
});

afterAll(() => service.close());

beforeEach(() => {
  vi.stubEnv("VITE_SERVICE_URL", service.url);
  service.requests.length = 0;
  service.down.value = false;
  window.localStorage.clear();
  useSessionStore.setState({ user: null, token: null, loading: true, isOffline: false, impersonation: null });
  useProjectStore.setState({ currentProject: null });
  desktop = installFakeDesktop();
  controller = createAuthController();
});

afterEach(() => {
  controller.cancelPending();
  desktop.uninstall();
  vi.useRealTimers();
});

function session() {
  return useSessionStore.getState();
}

function authFile(): Map<string, unknown> {
  return desktop.files.get("auth.json") ?? new Map();
}

function bodyOf(path: string): unknown {
  const request = service.requestsTo(path).at(-1);
  return request ? JSON.parse(request.body) : undefined;
}

/** Starts a browser step and gives back its promise and the state in the URL the browser was sent to. */
async function startBrowserStep(start: () => Promise<void>) {
  const opened = desktop.nextOpened();
  const done = start();
  const url = new URL(await opened);
  return { done, url, state: url.searchParams.get("state") ?? "" };
}

describe("Google sign-in through the system browser", () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
    service.addGoogleCode("g-code", writer.id);
  });

  it("opens the browser with a fresh 64-digit state and signs in on the matching callback", async () => {
    const first = await startBrowserStep(controller.googleLogin);
    expect(first.url.origin + first.url.pathname).toBe(`${service.url}/api/auth/google/initiate`);
    expect(first.url.searchParams.get("client")).toBe("desktop");
    expect(first.state).toMatch(/^[0-9a-f]{64}$/);

    vi.advanceTimersByTime(299_000);
    controller.handleDeepLink({ route: "oauth/callback", code: "g-code", state: first.state });
    await first.done;

    expect(bodyOf("/api/auth/google/exchange")).toEqual({ code: "g-code", state: first.state });
    expect(session()).toMatchObject({ user: writer, isOffline: false });
    expect(session().token).toMatch(/^tok-u-writer-/);
    expect(desktop.secrets.get("auth_token")).toBe(session().token);
    expect(window.localStorage.getItem("auth_token")).toBeNull();
    expect(window.localStorage.getItem("user_id")).toBe(writer.id);
    expect(Object.fromEntries(authFile())).toEqual({ user_id: writer.id, auth_user: writer });

    const second = await startBrowserStep(controller.googleLogin);
    expect(second.state).not.toBe(first.state);
    controller.cancelPending();
    await expect(second.done).rejects.toThrow("cancelled");
  });

  it("refuses a callback that arrives after 300 s even with the right state", async () => {
    const step = await startBrowserStep(controller.googleLogin);
    // The wall clock moves on while no timer runs, as when the machine was suspended.
    vi.setSystemTime(Date.now() + 301_000);
    controller.handleDeepLink({ route: "oauth/callback", code: "g-code", state: step.state });
    await expect(step.done).rejects.toThrow(NOT_VERIFIED);
    expect(service.requestsTo("/api/auth/google/exchange")).toEqual([]);
    expect(session().token).toBeNull();
  });

  it("refuses a callback with another state and does not exchange its code", async () => {
    const step = await startBrowserStep(controller.googleLogin);
    controller.handleDeepLink({ route: "oauth/callback", code: "g-code", state: "f".repeat(64) });
    await expect(step.done).rejects.toThrow(NOT_VERIFIED);
    expect(service.requestsTo("/api/auth/google/exchange")).toEqual([]);
  });

  it("times out after 300 s, and a later callback finds nothing pending", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const step = await startBrowserStep(controller.googleLogin);
    vi.advanceTimersByTime(300_000);
    await expect(step.done).rejects.toThrow("Google sign-in timed out. Please try again.");
    controller.handleDeepLink({ route: "oauth/callback", code: "g-code", state: step.state });
    expect(warn).toHaveBeenCalledWith("[AuthContext] OAuth callback received without a pending sign-in");
    expect(service.requestsTo("/api/auth/google/exchange")).toEqual([]);
  });

  it("fails a pending sign-in as superseded by a newer one, whose check refuses the old state", async () => {
    const first = await startBrowserStep(controller.googleLogin);
    const second = await startBrowserStep(controller.googleLogin);
    await expect(first.done).rejects.toThrow("superseded");
    controller.handleDeepLink({ route: "oauth/callback", code: "g-code", state: first.state });
    await expect(second.done).rejects.toThrow(NOT_VERIFIED);
  });

  it("uses a state once, reports the service's error, and is cancelled when the provider goes away", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    const failing = await startBrowserStep(controller.googleLogin);
    controller.handleDeepLink({ route: "oauth/callback", code: "unknown", state: failing.state });
    controller.handleDeepLink({ route: "oauth/callback", code: "g-code", state: failing.state });
    await expect(failing.done).rejects.toThrow("Unknown code");
    expect(service.requestsTo("/api/auth/google/exchange")).toHaveLength(1);
    expect(warn).toHaveBeenCalledWith("[AuthContext] OAuth callback received without a pending sign-in");

    const cancelled = await startBrowserStep(controller.googleLogin);
    controller.cancelPending();
    await expect(cancelled.done).rejects.toThrow("cancelled");
  });
});

describe("registration with the desktop's security check", () => {
  const account = { email: "new@example.com", password: "long enough", name: "New" };

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  });

  it("sends the proof of the matching sign-up callback and asks for verification", async () => {
    const step = await startBrowserStep(() => controller.register({ ...account, needsDesktopProof: true }));
    expect(step.url.origin + step.url.pathname).toBe(`${service.url}/api/auth/desktop-signup/initiate`);
    expect(step.state).toMatch(/^[0-9a-f]{64}$/);

    controller.handleDeepLink({ route: "signup/callback", code: "other", state: "0".repeat(64) });
    controller.handleDeepLink({ route: "signup/callback", code: "proof", state: step.state });
    await expect(step.done).rejects.toThrow("VERIFICATION_REQUIRED");
    expect(bodyOf("/api/auth/register")).toEqual({
      ...account,
      desktopProof: { code: "proof", state: step.state },
    });
    expect(session().token).toBeNull();
  });

  it("times out with a sign-up message, not the Google one", async () => {
    const step = await startBrowserStep(() => controller.register({ ...account, needsDesktopProof: true }));
    vi.advanceTimersByTime(300_000);
    await expect(step.done).rejects.toThrow("Sign-up timed out. Please try again.");
    expect(service.requestsTo("/api/auth/register")).toEqual([]);
  });

  it("fails at once when the browser cannot be opened, and skips the browser without a check", async () => {
    desktop.failPlugin("plugin:opener|open_url", "no browser here");
    await expect(controller.register({ ...account, needsDesktopProof: true })).rejects.toThrow(
      "no browser here",
    );
    expect(service.requestsTo("/api/auth/register")).toEqual([]);

    await expect(
      controller.register({ ...account, captchaToken: "cap", needsDesktopProof: false }),
    ).rejects.toThrow("VERIFICATION_REQUIRED");
    expect(bodyOf("/api/auth/register")).toEqual({ ...account, turnstileToken: "cap" });
  });
});

describe("forced sign-out", () => {
  let eject: () => void;

  beforeEach(() => {
    eject = controller.installForcedSignOut();
  });

  afterEach(() => eject());

  const me = (token: string) =>
    serviceClient.get("/api/auth/me", { headers: { Authorization: `Bearer ${token}` } });

  it("signs out only when the revoked token is the current one, and passes the failure on", async () => {
    const older = service.issueToken(writer.id);
    service.revoke(older);
    await controller.login(writer.email, PASSWORD);
    const current = session().token ?? "";

    await expect(me(older)).rejects.toMatchObject({ response: { status: 401 } });
    expect(session()).toMatchObject({ token: current, user: writer });

    service.revoke(current);
    await expect(me(current)).rejects.toMatchObject({ response: { status: 401 } });
    expect(session()).toMatchObject({ token: null, user: null });
    expect(desktop.secrets.has("auth_token")).toBe(false);
    expect(window.localStorage.getItem("user_id")).toBeNull();
    expect(authFile().size).toBe(0);
  });

  it("keeps the session for a refusal without a revocation code", async () => {
    await controller.login(writer.email, PASSWORD);
    const token = session().token ?? "";
    useProjectStore.setState({ currentProject: project });
    await expect(
      serviceClient.get("/api/nothing-here", { headers: { Authorization: `Bearer ${token}` } }),
    ).rejects.toMatchObject({ response: { status: 404 } });
    expect(session().token).toBe(token);
    expect(useProjectStore.getState().currentProject).toEqual(project);
  });
});

describe("impersonation", () => {
  beforeEach(() => {
    service.addHandoffCode("h-code", writer.id);
  });

  it("ignores the link for a signed-in user who is not an administrator", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await controller.login(writer.email, PASSWORD);
    const before = { ...session() };
    const callsBefore = desktop.calls.length;

    controller.handleDeepLink({ route: "impersonate", code: "h-code" });
    await new Promise((resolve) => setTimeout(resolve, 20));

    expect(warn).toHaveBeenCalledWith(
      "[AuthContext] Ignoring impersonation link: current user is not an admin",
    );
    expect(desktop.calls.slice(callsBefore)).toEqual([]);
    expect(service.requestsTo("/api/auth/handoff")).toEqual([]);
    expect(session()).toEqual(before);
  });

  it("acts as the user after the administrator agrees, and returns to the administrator", async () => {
    await controller.login(admin.email, PASSWORD);
    const adminToken = session().token;
    useProjectStore.setState({ currentProject: project });

    controller.handleDeepLink({ route: "impersonate", code: "h-code" });
    await vi.waitFor(() => expect(session().impersonation).not.toBeNull());

    const question = desktop.calls.find((call) => call.cmd === "plugin:dialog|message");
    expect(question?.args).toMatchObject({
      title: "Sign in as another user?",
      kind: "warning",
      buttons: "YesNo",
    });
    expect(service.requestsTo("/api/auth/handoff/exchange")[0]?.headers.authorization).toBe(
      `Bearer ${adminToken}`,
    );
    expect(session()).toMatchObject({
      user: writer,
      impersonation: { sessionId: "imp/u-writer", adminId: admin.id, expiresAt: "2026-12-31T00:00:00Z" },
    });
    expect(useProjectStore.getState().currentProject).toBeNull();
    expect(desktop.secrets.get("impersonating_admin_token")).toBe(adminToken);
    expect(window.localStorage.getItem("impersonating_admin_user_id")).toBe(admin.id);
    const writerToken = session().token;

    await controller.stopImpersonating();
    const end = service.requestsTo("/api/admin/impersonate/");
    expect(end.map((request) => request.url)).toEqual(["/api/admin/impersonate/imp%2Fu-writer/end"]);
    expect(end[0]?.headers.authorization).toBe(`Bearer ${writerToken}`);
    expect(session()).toMatchObject({
      user: admin,
      token: adminToken,
      impersonation: null,
      isOffline: false,
    });
    expect(desktop.secrets.has("impersonating_admin_token")).toBe(false);
    expect(window.localStorage.getItem("impersonation_session_id")).toBeNull();
  });

  it("changes nothing when the administrator refuses", async () => {
    await controller.login(admin.email, PASSWORD);
    desktop.answerQuestions(false);
    const before = { ...session() };
    controller.handleDeepLink({ route: "impersonate", code: "h-code" });
    await vi.waitFor(() =>
      expect(desktop.calls.some((call) => call.cmd === "plugin:dialog|message")).toBe(true),
    );
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(service.requestsTo("/api/auth/handoff")).toEqual([]);
    expect(session()).toEqual(before);
  });

  it("ends signed out when the administrator's own token has expired meanwhile", async () => {
    await controller.login(admin.email, PASSWORD);
    const adminToken = session().token ?? "";
    controller.handleDeepLink({ route: "impersonate", code: "h-code" });
    await vi.waitFor(() => expect(session().impersonation).not.toBeNull());
    service.revoke(adminToken);

    await controller.stopImpersonating();
    expect(session()).toMatchObject({ user: null, token: null, impersonation: null });
    expect([...desktop.secrets.keys()]).toEqual([]);
  });
});

describe("restoring the session at start", () => {
  it("signs in with the stored token once the service confirms it", async () => {
    desktop.secrets.set("auth_token", service.issueToken(writer.id));
    await controller.restore();
    await controller.restore();
    expect(session()).toMatchObject({ user: writer, loading: false, isOffline: false });
    expect(service.requestsTo("/api/auth/me")).toHaveLength(1);
  });

  it("moves a token found in local storage to the credential store", async () => {
    const token = service.issueToken(writer.id);
    window.localStorage.setItem("auth_token", token);
    await controller.restore();
    expect(window.localStorage.getItem("auth_token")).toBeNull();
    expect(desktop.secrets.get("auth_token")).toBe(token);
    expect(session()).toMatchObject({ user: writer, token });
  });

  it("keeps the stored session offline when the service cannot be reached", async () => {
    const token = service.issueToken(writer.id);
    desktop.secrets.set("auth_token", token);
    window.localStorage.setItem("auth_user", "{not json");
    desktop.files.set(
      "auth.json",
      new Map<string, unknown>([
        ["user_id", writer.id],
        ["auth_user", writer],
      ]),
    );
    service.down.value = true;

    await controller.restore();
    expect(session()).toMatchObject({ user: writer, token, isOffline: true, loading: false });
    expect(window.localStorage.getItem("user_id")).toBe(writer.id);
    expect(window.localStorage.getItem("auth_user")).toBeNull();
    expect(desktop.secrets.get("auth_token")).toBe(token);
  });

  it("forgets a refused token", async () => {
    const token = service.issueToken(writer.id);
    service.revoke(token);
    desktop.secrets.set("auth_token", token);
    window.localStorage.setItem("user_id", writer.id);
    await controller.restore();
    expect(session()).toMatchObject({ user: null, token: null, loading: false });
    expect(desktop.secrets.size).toBe(0);
    expect(window.localStorage.getItem("user_id")).toBeNull();
  });

  it("returns to the administrator, offline, when the impersonated token was refused", async () => {
    const impersonated = service.issueToken(writer.id);
    service.revoke(impersonated);
    const adminToken = service.issueToken(admin.id);
    desktop.secrets.set("auth_token", impersonated);
    desktop.secrets.set("impersonating_admin_token", adminToken);
    window.localStorage.setItem("user_id", writer.id);
    window.localStorage.setItem("auth_user", JSON.stringify(writer));
    window.localStorage.setItem("impersonating_admin_user_id", admin.id);
    window.localStorage.setItem("impersonation_session_id", "imp/u-writer");

    await controller.restore();
    expect(session()).toMatchObject({
      token: adminToken,
      user: { id: admin.id, email: "", name: null, isAdmin: true },
      isOffline: true,
      impersonation: null,
    });
    expect(desktop.secrets.get("auth_token")).toBe(adminToken);
    expect(desktop.secrets.has("impersonating_admin_token")).toBe(false);
    expect(window.localStorage.getItem("user_id")).toBe(admin.id);
  });
});
