// SPDX-License-Identifier: MIT
// The account endpoints of the maker's service on 127.0.0.1: a few accounts, tokens it issues and can
// revoke, Google codes, sign-up and the administrator's hand-off. `down` makes it answer 503 everywhere.

import type { User } from "@/auth/session";

import { startFakeService, type FakeService, type ServiceRequest } from "./fakeService";

export interface FakeAccountService extends FakeService {
  /** Issues a fresh token for the user with this id. */
  issueToken: (userId: string) => string;
  /** Makes the token fail with 401 TOKEN_REVOKED from now on. */
  revoke: (token: string) => void;
  /** A code that /api/auth/google/exchange turns into a session of this user. */
  addGoogleCode: (code: string, userId: string) => void;
  /** A code that /api/auth/handoff/exchange turns into an impersonation of this user. */
  addHandoffCode: (code: string, userId: string) => void;
  /** The answer of GET signup-config. */
  signupConfig: { value: unknown };
  /** Addresses whose verification has completed. */
  verifiedEmails: Set<string>;
  /** While set, every request answers 503. */
  down: { value: boolean };
  /** The requests whose path starts with `path`. */
  requestsTo: (path: string) => ServiceRequest[];
}

export const writer: User = { id: "u-writer", email: "writer@example.com", name: "Wren", isAdmin: false };
export const admin: User = { id: "u-admin", email: "admin@example.com", name: "Ada", isAdmin: true };
export const PASSWORD = "correct horse";
/** The code that /api/auth/verify-email-code accepts. */
export const VERIFICATION_CODE = "123456";

type Answer = { status: number; body?: unknown };

export async function startAccountService(): Promise<FakeAccountService> {
  const users = new Map([writer, admin].map((user) => [user.id, user]));
  const tokens = new Map<string, string>();
  const revoked = new Set<string>();
  const googleCodes = new Map<string, string>();
  const handoffCodes = new Map<string, string>();
  const signupConfig = { value: { required: false, siteKey: "" } as unknown };
  const down = { value: false };
  const verifiedEmails = new Set<string>();
  let issued = 0;

  const issueToken = (userId: string) => {
    issued += 1;
    const token = `tok-${userId}-${issued}`;
    tokens.set(token, userId);
    return token;
  };
  const session = (userId: string) => ({ user: users.get(userId), token: issueToken(userId) });

  /** The user of the request's bearer token, or the refusal to answer. */
  const caller = (request: ServiceRequest): User | Answer => {
    const token = /^Bearer (.+)$/.exec(request.headers.authorization ?? "")?.[1] ?? "";
    if (revoked.has(token)) return { status: 401, body: { error: "Token revoked", code: "TOKEN_REVOKED" } };
    const user = users.get(tokens.get(token) ?? "");
    return user ?? { status: 401, body: { error: "Invalid token", code: "INVALID_TOKEN" } };
  };

  const route = (request: ServiceRequest): Answer => {
    if (down.value) return { status: 503, body: { error: "maintenance" } };
    const body = (request.body ? JSON.parse(request.body) : {}) as Record<string, unknown>;
    const path = request.url.split("?")[0];
    if (request.method === "POST" && path === "/api/auth/login") {
      const user = [...users.values()].find((entry) => entry.email === body.email);
      if (!user || body.password !== PASSWORD) {
        return { status: 401, body: { error: "Invalid email or password" } };
      }
      return { status: 200, body: session(user.id) };
    }
    if (path === "/api/auth/me") {
      const user = caller(request);
      return "status" in user ? user : { status: 200, body: { user } };
    }
    if (path === "/api/auth/signup-config") return { status: 200, body: signupConfig.value };
    if (path === "/api/auth/register") return { status: 200, body: { requiresVerification: true } };
    if (path === "/api/auth/verification-status") {
      const email = new URL(request.url, "http://fake").searchParams.get("email") ?? "";
      return { status: 200, body: { verified: verifiedEmails.has(email) } };
    }
    if (path === "/api/auth/verify-email-code") {
      return body.code === VERIFICATION_CODE
        ? { status: 200, body: {} }
        : { status: 400, body: { error: "That code has expired" } };
    }
    if (path === "/api/auth/google/exchange") {
      const userId = googleCodes.get(String(body.code));
      return userId
        ? { status: 200, body: session(userId) }
        : { status: 400, body: { error: "Unknown code" } };
    }
    if (path === "/api/auth/handoff/exchange") {
      const user = caller(request);
      if ("status" in user) return user;
      const userId = handoffCodes.get(String(body.code));
      if (!user.isAdmin || !userId) return { status: 403, body: { error: "Not allowed" } };
      const impersonation = {
        sessionId: `imp/${userId}`,
        adminId: user.id,
        expiresAt: "2026-12-31T00:00:00Z",
      };
      return { status: 200, body: { ...session(userId), impersonation } };
    }
    if (/^\/api\/admin\/impersonate\/[^/]+\/end$/.test(path ?? "")) return { status: 200, body: {} };
    return { status: 404, body: { error: `no route ${path}` } };
  };

  const service = await startFakeService(route);
  return {
    ...service,
    issueToken,
    revoke: (token) => revoked.add(token),
    addGoogleCode: (code, userId) => googleCodes.set(code, userId),
    addHandoffCode: (code, userId) => handoffCodes.set(code, userId),
    signupConfig,
    verifiedEmails,
    down,
    requestsTo: (prefix) => service.requests.filter((request) => request.url.startsWith(prefix)),
  };
}
