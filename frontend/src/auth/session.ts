// SPDX-License-Identifier: MIT
// The session as every screen and the command layer read it. The session provider keeps it current.

import { create } from "zustand";

/** The signed-in user as the service describes it. */
export interface User {
  id: string;
  email: string;
  name: string | null;
  isAdmin: boolean;
}

export interface SessionState {
  user: User | null;
  token: string | null;
  /** True until the start-up restore has finished. */
  loading: boolean;
}

export const useSessionStore = create<SessionState>(() => ({ user: null, token: null, loading: true }));

/** The session token at this moment, or null when nobody is signed in. */
export function sessionToken(): string | null {
  return useSessionStore.getState().token;
}
