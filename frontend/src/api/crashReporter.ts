// SPDX-License-Identifier: MIT
// Reports failures nobody handled: through `report_crash` inside the desktop window, else by a direct post.

import { invoke, hasBridge } from "@/bridge";

import { consoleLogs, installConsoleRing } from "./consoleRing";
import { AiErrorCode, DezariRAError } from "./errors";
import type { CrashReportPayload } from "./records";
import { serviceUrl } from "./serviceClient";
import { sessionToken } from "./sessionSource";

export const APP_VERSION = import.meta.env.VITE_APP_VERSION;
const REPORT_GAP_MS = 2000;

/** Codes of AI failures that are the writer's situation, not a fault: never reported. */
const unreportedCodes = new Set<string>([
  AiErrorCode.AUTH_EXPIRED,
  AiErrorCode.NOT_LOGGED_IN,
  AiErrorCode.RATE_LIMITED,
  AiErrorCode.FORBIDDEN,
]);

/** The fields a caller gives; the sender adds version, platform, locale and logs. */
export type ReportFields = Pick<CrashReportPayload, "source" | "message"> &
  Partial<Pick<CrashReportPayload, "stack" | "context">>;

let lastSentAt = 0;

async function postDirectly(report: CrashReportPayload, token: string | null): Promise<void> {
  const headers: Record<string, string> = { "Content-Type": "application/json" };
  if (token) {
    headers.Authorization = `Bearer ${token}`;
  }
  await fetch(serviceUrl("/api/crash-report"), {
    method: "POST",
    headers,
    body: JSON.stringify(report),
    keepalive: true,
  });
}

async function deliver(report: CrashReportPayload): Promise<void> {
  const token = sessionToken();
  if (hasBridge()) {
    try {
      await invoke("report_crash", { payload: report, authToken: token ?? undefined });
      return;
    } catch {
      // The command is unavailable: post the report directly.
    }
  }
  await postDirectly(report, token);
}

function withoutAbsent(fields: ReportFields): Partial<CrashReportPayload> {
  return Object.fromEntries(Object.entries(fields).filter(([, value]) => value !== undefined));
}

/** Sends one report unless another was let through less than 2 s ago. Never throws. */
export function sendReport(fields: ReportFields): void {
  try {
    const now = Date.now();
    if (now - lastSentAt < REPORT_GAP_MS) {
      return;
    }
    lastSentAt = now;
    const report: CrashReportPayload = {
      appVersion: APP_VERSION,
      platform: navigator.platform,
      locale: navigator.language,
      logs: consoleLogs(),
      ...withoutAbsent(fields),
    } as CrashReportPayload;
    deliver(report).catch(() => undefined);
  } catch {
    // Reporting never disturbs the writer.
  }
}

function errorMessage(error: unknown): string {
  const text =
    error instanceof Error ? error.message : typeof error === "string" ? error : String(error ?? "");
  return text === "" ? "Unknown error" : text;
}

/** Reports a failure a caller caught; sign-in, rate and permission failures of AI features are left out. */
export function reportCaughtError(
  error: unknown,
  context?: Record<string, unknown>,
  source = "client-caught-error",
): void {
  if (error instanceof DezariRAError && unreportedCodes.has(error.code)) {
    return;
  }
  sendReport({
    source,
    message: errorMessage(error),
    stack: error instanceof Error ? error.stack : undefined,
    context,
  });
}

declare global {
  interface Window {
    __vorlithCrashReporterInstalled?: boolean;
  }
}

function onWindowError(event: ErrorEvent): void {
  const error: unknown = event.error;
  const fromError = error instanceof Error ? error.message : "";
  sendReport({
    source: "frontend-error",
    message: fromError || event.message || "Unknown error",
    stack: error instanceof Error ? error.stack : undefined,
    context: { filename: event.filename, lineno: event.lineno, colno: event.colno },
  });
}

function onUnhandledRejection(event: PromiseRejectionEvent): void {
  const reason: unknown = event.reason;
  let message = reason instanceof Error ? reason.message : "";
  if (!message && reason !== undefined && reason !== null) {
    message = String(reason);
  }
  sendReport({
    source: "frontend-unhandled-rejection",
    message: message || "Unhandled promise rejection",
    stack: reason instanceof Error ? reason.stack : undefined,
  });
}

/** Installs the console ring and the window listeners, once per run. */
export function installCrashReporter(): void {
  if (window.__vorlithCrashReporterInstalled) {
    return;
  }
  window.__vorlithCrashReporterInstalled = true;
  installConsoleRing();
  window.addEventListener("error", onWindowError);
  window.addEventListener("unhandledrejection", onUnhandledRejection);
}

/** Forgets the last-sent time (tests only). */
export function resetReportGateForTests(): void {
  lastSentAt = 0;
}
