// SPDX-License-Identifier: MIT
// The account requests of the maker's service, and the texts the sign-in screens make of their failures.

import { AxiosError } from "axios";

import { serviceClient, serviceUrl } from "@/api/serviceClient";

import type { User } from "./session";

/** A signed-in answer: the user and the session token. */
export interface SignedIn {
  user: User;
  token: string;
}

/** The proof of the desktop sign-up's browser step: the code and state of its "signup/callback" link. */
export interface DesktopProof {
  code: string;
  state: string;
}

export interface RegisterRequest {
  email: string;
  password: string;
  name: string;
  turnstileToken?: string;
  desktopProof?: DesktopProof;
}

export interface SignupConfig {
  required: boolean;
  siteKey: string;
}

/** An answer of the handoff exchange: the impersonated user's session and the impersonation. */
export interface Handoff extends SignedIn {
  impersonation: { sessionId?: string | null; adminId?: string | null; expiresAt?: string | null };
}

function bearer(token: string) {
  return { headers: { Authorization: `Bearer ${token}` } };
}

async function data<T>(request: Promise<{ data: unknown }>): Promise<T> {
  return (await request).data as T;
}

export const authApi = {
  login: (email: string, password: string) =>
    data<SignedIn>(serviceClient.post("/api/auth/login", { email, password })),
  register: (request: RegisterRequest) =>
    data<{ requiresVerification?: boolean }>(serviceClient.post("/api/auth/register", request)),
  me: (token: string) => data<{ user: User }>(serviceClient.get("/api/auth/me", bearer(token))),
  signupConfig: () => data<unknown>(serviceClient.get("/api/auth/signup-config")),
  googleExchange: (code: string, state: string) =>
    data<SignedIn>(serviceClient.post("/api/auth/google/exchange", { code, state })),
  handoffExchange: (adminToken: string, code: string) =>
    data<Handoff>(serviceClient.post("/api/auth/handoff/exchange", { code }, bearer(adminToken))),
  endImpersonation: (sessionId: string, token: string) =>
    data<unknown>(
      serviceClient.post(`/api/admin/impersonate/${encodeURIComponent(sessionId)}/end`, {}, bearer(token)),
    ),
  verifyEmail: (token: string) => data<unknown>(serviceClient.post("/api/auth/verify-email", { token })),
  verifyEmailCode: (email: string, code: string) =>
    data<unknown>(serviceClient.post("/api/auth/verify-email-code", { email, code })),
  verificationStatus: (email: string) =>
    data<{ verified?: boolean }>(serviceClient.get("/api/auth/verification-status", { params: { email } })),
  resendVerification: (email: string) =>
    data<unknown>(serviceClient.post("/api/auth/resend-verification", { email })),
  requestPasswordReset: (email: string) =>
    data<unknown>(serviceClient.post("/api/auth/request-password-reset", { email })),
  resetPassword: (token: string, newPassword: string) =>
    data<unknown>(serviceClient.post("/api/auth/reset-password", { token, newPassword })),
};

/** The browser page that starts a Google sign-in for this state. */
export function googleInitiateUrl(state: string): string {
  return serviceUrl(`/api/auth/google/initiate?state=${state}&client=desktop`);
}

/** The browser page of the desktop sign-up's security check for this state. */
export function desktopSignupUrl(state: string): string {
  return serviceUrl(`/api/auth/desktop-signup/initiate?state=${state}`);
}

/** The HTTP status of a failed service answer, or null when none arrived. */
export function failureStatus(failure: unknown): number | null {
  return failure instanceof AxiosError ? (failure.response?.status ?? null) : null;
}

/** True for the service refusing the token: status 401 or 403. */
export function isRefusal(failure: unknown): boolean {
  const status = failureStatus(failure);
  return status === 401 || status === 403;
}

/** The failed answer's JSON `error` text, or null. */
export function serviceError(failure: unknown): string | null {
  if (!(failure instanceof AxiosError)) return null;
  const body: unknown = failure.response?.data;
  const text = typeof body === "object" && body !== null ? (body as { error?: unknown }).error : undefined;
  return typeof text === "string" && text !== "" ? text : null;
}

/** The service's error, else the failure's own message, else `fallback`. */
export function failureText(failure: unknown, fallback: string): string {
  const message = failure instanceof Error ? failure.message : "";
  return serviceError(failure) ?? (message !== "" ? message : fallback);
}
