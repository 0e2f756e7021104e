// SPDX-License-Identifier: MIT
// The session as every screen and the command layer read it. The session provider keeps it current.

import { create } from "zustand";

import { registerSessionSource } from "@/api/sessionSource";

/** The signed-in user as the service describes it. */
export interface User {
  id: string;
  email: string;
  name: string | null;
  isAdmin: boolean;
}

/** While an administrator acts as another user: the service's session id, the administrator, the end. */
export interface Impersonation {
  sessionId: string | null;
  adminId: string;
  expiresAt: string | null;
}

export interface SessionState {
  user: User | null;
  token: string | null;
  /** True until the start-up restore has finished. */
  loading: boolean;
  /** The session was restored without the service confirming it. */
  isOffline: boolean;
  impersonation: Impersonation | null;
}

export const useSessionStore = create<SessionState>(() => ({
  user: null,
  token: null,
  loading: true,
  isOffline: false,
  impersonation: null,
}));

/** The session token at this moment, or null when nobody is signed in. */
export function sessionToken(): string | null {
  return useSessionStore.getState().token;
}

registerSessionSource({ token: sessionToken, userId: () => useSessionStore.getState().user?.id ?? null });

/** True for a value shaped like the service's `User` (a missing name reads as none). */
export function isUser(value: unknown): value is User {
  if (typeof value !== "object" || value === null) return false;
  const record = value as Record<string, unknown>;
  return (
    typeof record.id === "string" &&
    typeof record.email === "string" &&
    (record.name === undefined || record.name === null || typeof record.name === "string") &&
    typeof record.isAdmin === "boolean"
  );
}
