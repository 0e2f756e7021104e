// SPDX-License-Identifier: MIT
// The debug report the general tab copies: the running build and session, then the failed service requests.

import { networkErrorLog, serviceBaseUrl, type NetworkFailure } from "@/api/serviceClient";
import { APP_VERSION } from "@/api/crashReporter";

/** Who is signed in, as the report names them. */
export interface DebugSession {
  userEmail: string | null;
  userId: string | null;
  isAuthenticated: boolean;
}

function failureLine(failure: NetworkFailure): string {
  const status = failure.status ?? "no-status";
  const code = failure.code ? ` (${failure.code})` : "";
  return `  [${failure.ts}] ${failure.method} ${failure.url} → ${status}${code}: ${failure.message}`;
}

export const DebugInfoReport = {
  /** The report's text for `session`, with the failures of `failures` (the failure log by default). */
  text(session: DebugSession, failures: readonly NetworkFailure[] = networkErrorLog()): string {
    const facts = {
      generatedAt: new Date().toISOString(),
      appVersion: APP_VERSION,
      prod: true,
      resolvedApiUrl: serviceBaseUrl(),
      userAgent: navigator.userAgent,
      language: navigator.language,
      onLine: navigator.onLine,
      ...session,
    };
    return [
      "=== Vorlith debug info ===",
      JSON.stringify(facts, null, 2),
      "",
      `Captured network errors (most recent ${failures.length}):`,
      ...(failures.length === 0 ? ["  (none)"] : failures.map(failureLine)),
      "",
    ].join("\n");
  },
};
