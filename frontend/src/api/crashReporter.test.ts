// SPDX-License-Identifier: MIT
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { startFakeService, type FakeService } from "../../tests/helpers/fakeService";
import { clearConsoleRingForTests, consoleLogs, recordConsoleLine } from "./consoleRing";
import {
  APP_VERSION,
  installCrashReporter,
  reportCaughtError,
  resetReportGateForTests,
} from "./crashReporter";
import { DezariRAError } from "./errors";

const START = new Date("2026-11-24T11:09:00Z").getTime();

function raise(message: string): void {
  window.dispatchEvent(
    new ErrorEvent("error", { error: new Error(message), message, filename: "app.js", lineno: 3, colno: 7 }),
  );
}

function reportsSent(bridge: FakeBridge) {
  return bridge.calls.filter((call) => call.cmd === "report_crash");
}

let service: FakeService;
const passedOn = vi.fn();

beforeAll(async () => {
  // The ring wraps whatever console.info is at install time, so this records what it passes on.
  console.info = passedOn;
  installCrashReporter();
  service = await startFakeService(() => ({ status: 200, body: { ok: true } }));
});

afterAll(() => service.close());

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(START);
  resetReportGateForTests();
  clearConsoleRingForTests();
  service.requests.length = 0;
  vi.stubEnv("VITE_SERVICE_URL", service.url);
});

afterEach(() => {
  vi.useRealTimers();
  useSessionStore.setState({ token: null });
});

describe("the 2 s gate", () => {
  it("lets one report of a burst through and the next after 2 s", async () => {
    const bridge = installFakeBridge(() => null);
    raise("first");
    vi.setSystemTime(START + 500);
    raise("second");
    vi.setSystemTime(START + 2500);
    raise("third");
    await vi.waitFor(() => expect(reportsSent(bridge)).toHaveLength(2));
    bridge.uninstall();
    const [first, third] = reportsSent(bridge).map(
      (call) => (call.args.payload as Record<string, unknown>).message,
    );
    expect([first, third]).toEqual(["first", "third"]);
  });
});

describe("delivery", () => {
  it("with a bridge calls report_crash with the payload keys and the session token", async () => {
    useSessionStore.setState({ token: "tok" });
    const bridge = installFakeBridge(() => null);
    console.info("[Vorlith] frontend build 2026-11-24T11:09Z+2d9d96a");
    raise("boom");
    await vi.waitFor(() => expect(reportsSent(bridge)).toHaveLength(1));
    bridge.uninstall();
    const call = reportsSent(bridge)[0];
    expect(Object.keys(call?.args ?? {})).toEqual(["payload", "authToken"]);
    expect(call?.args.authToken).toBe("tok");
    const payload = call?.args.payload as Record<string, unknown>;
    expect(Object.keys(payload)).toEqual([
      "appVersion",
      "platform",
      "locale",
      "logs",
      "source",
      "message",
      "stack",
      "context",
    ]);
    expect(APP_VERSION).toMatch(/^\d+\.\d+\.\d+$/);
    expect(payload).toMatchObject({
      appVersion: APP_VERSION,
      source: "frontend-error",
      message: "boom",
      context: { filename: "app.js", lineno: 3, colno: 7 },
    });
    expect((payload.logs as string).split("\n")[0]).toMatch(
      /^\[2026-11-24T11:09:00\.000Z\] \[info\] \[Vorlith\] frontend build 2026-11-24T11:09Z\+2d9d96a$/,
    );
    expect(service.requests).toEqual([]);
  });

  it("leaves authToken out when nobody is signed in", async () => {
    const bridge = installFakeBridge(() => null);
    raise("boom");
    await vi.waitFor(() => expect(reportsSent(bridge)).toHaveLength(1));
    bridge.uninstall();
    expect(Object.keys(reportsSent(bridge)[0]?.args ?? {})).toEqual(["payload"]);
  });

  it("posts directly when report_crash fails", async () => {
    useSessionStore.setState({ token: "tok" });
    const bridge = installFakeBridge(() => {
      throw new Error("Command report_crash not found");
    });
    reportCaughtError(new Error("caught"), { feature: "ai_chat" });
    const [request] = await service.waitForRequests(1);
    bridge.uninstall();
    expect(request?.method).toBe("POST");
    expect(request?.url).toBe("/api/crash-report");
    expect(request?.headers.authorization).toBe("Bearer tok");
    expect(JSON.parse(request?.body ?? "{}")).toMatchObject({
      source: "client-caught-error",
      message: "caught",
      context: { feature: "ai_chat" },
    });
  });

  it("posts directly without a token header when there is no bridge", async () => {
    window.dispatchEvent(
      new PromiseRejectionEvent("unhandledrejection", { promise: Promise.resolve(), reason: "lost" }),
    );
    const [request] = await service.waitForRequests(1);
    expect(request?.headers.authorization).toBeUndefined();
    expect(JSON.parse(request?.body ?? "{}")).toMatchObject({
      source: "frontend-unhandled-rejection",
      message: "lost",
    });
  });
});

describe("reportCaughtError", () => {
  it.each([
    ["AUTH_EXPIRED", false],
    ["NOT_LOGGED_IN", false],
    ["RATE_LIMITED", false],
    ["FORBIDDEN", false],
    ["SERVER_ERROR", true],
    ["NETWORK_ERROR", true],
  ] as const)("an AI error with code %s is reported: %s", async (code, reported) => {
    const bridge = installFakeBridge(() => null);
    reportCaughtError(new DezariRAError(code, "x"));
    reportCaughtError("a plain text failure that must not pass the gate");
    await vi.waitFor(() => expect(reportsSent(bridge)).toHaveLength(1));
    bridge.uninstall();
    const message = (reportsSent(bridge)[0]?.args.payload as Record<string, unknown>).message;
    expect(message).toBe(reported ? "x" : "a plain text failure that must not pass the gate");
  });
});

describe("the console ring", () => {
  const words = (count: number, length: number) => {
    const text = Array.from({ length: count }, (_, index) => `w${index}`).join(" ");
    return text + "x".repeat(length - text.length);
  };

  it.each([
    ["a line naming the content", "Saved the content of chapter 3"],
    ["an editor tag in any case", "[EDITOR] selection moved"],
    ["a spell check announcement", "Running spell check on chapter"],
    ["a character count line", "First 120 chars of the chapter"],
    ["a long line of many words", words(50, 600)],
  ])("drops %s", (_name, line) => {
    recordConsoleLine("log", [line]);
    expect(consoleLogs()).toBe("");
  });

  it("keeps a long line of few words cut to 400 characters and an ellipsis", () => {
    recordConsoleLine("warn", [words(30, 600)]);
    const line = consoleLogs();
    expect(line).toHaveLength(401);
    expect(line.endsWith("…")).toBe(true);
    expect(line.startsWith("[2026-11-24T11:09:00.000Z] [warn] w0 w1")).toBe(true);
  });

  it("writes errors, texts and other values in their forms", () => {
    const circular: Record<string, unknown> = {};
    circular.self = circular;
    recordConsoleLine("error", [new TypeError("bad"), "text", { a: 1 }, 5, circular]);
    expect(consoleLogs()).toBe(
      '[2026-11-24T11:09:00.000Z] [error] TypeError: bad text {"a":1} 5 [object Object]',
    );
  });

  it("keeps the newest 200 lines", () => {
    for (let index = 1; index <= 250; index += 1) {
      recordConsoleLine("log", [`line ${index}`]);
    }
    const lines = consoleLogs().split("\n");
    expect(lines).toHaveLength(200);
    expect(lines[0]).toMatch(/line 51$/);
    expect(lines[199]).toMatch(/line 250$/);
  });

  it("records console calls and passes the arguments on unchanged", () => {
    const value = { chapter: 3 };
    console.info("through the wrapper", value);
    expect(consoleLogs()).toMatch(/\[info\] through the wrapper \{"chapter":3\}$/);
    expect(passedOn).toHaveBeenLastCalledWith("through the wrapper", value);
  });
});
