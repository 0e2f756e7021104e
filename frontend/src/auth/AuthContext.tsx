// SPDX-License-Identifier: MIT
// The session provider: restores the session when it mounts, listens to deep links and to revoked tokens
// while it lives, and offers the session with its actions to every screen through `useAuth`.

import { useEffect, useMemo, type ReactNode } from "react";

import { createAuthController, type AuthActions } from "./authController";
import { startDeepLinks } from "./deepLinks";
import { useSessionStore, type SessionState } from "./session";

/** The session of this run; the session store holds its state, non-React code reads it there. */
export const authController = createAuthController();

/** The session as screens read it. */
export interface AuthSession extends SessionState, AuthActions {
  isAuthenticated: boolean;
}

export function AuthProvider({ children }: { children: ReactNode }) {
  useEffect(() => {
    void authController.restore();
    const ejectForcedSignOut = authController.installForcedSignOut();
    let stopDeepLinks: (() => void) | null = null;
    let unmounted = false;
    startDeepLinks((route) => authController.handleDeepLink(route))
      .then((stop) => (unmounted ? stop() : (stopDeepLinks = stop)))
      .catch((error: unknown) => console.warn("[AuthContext] Deep link listener unavailable:", error));
    return () => {
      unmounted = true;
      stopDeepLinks?.();
      ejectForcedSignOut();
      authController.cancelPending();
    };
  }, []);
  return children;
}

/** The session and its actions. */
export function useAuth(): AuthSession {
  const state = useSessionStore();
  return useMemo(
    () => ({
      ...state,
      isAuthenticated: state.user !== null,
      login: authController.login,
      googleLogin: authController.googleLogin,
      register: authController.register,
      logout: authController.logout,
      stopImpersonating: authController.stopImpersonating,
    }),
    [state],
  );
}
