// SPDX-License-Identifier: MIT
// The session's behaviour behind `AuthContext`: restore at start, the ways in and out, the browser steps
// that return through deep links, impersonation, and the forced sign-out on revoked tokens.

import { AxiosError } from "axios";

import { serviceBaseUrl, serviceClient } from "@/api/serviceClient";
import { dialog, opener } from "@/bridge";
import { windowEvents } from "@/events/windowEvents";
import { useProjectStore } from "@/stores/projectStore";

import {
  authApi,
  desktopSignupUrl,
  failureText,
  googleInitiateUrl,
  isRefusal,
  type DesktopProof,
} from "./authApi";
import { PendingBrowserStep } from "./browserStep";
import type { DeepLinkRoute } from "./deepLinks";
import * as persistentAuth from "./persistentAuth";
import { useSessionStore, type Impersonation, type User } from "./session";

export const AuthMessage = {
  googleTimedOut: "Google sign-in timed out. Please try again.",
  signUpTimedOut: "Sign-up timed out. Please try again.",
  notVerified: "Sign-in could not be verified. Please start again from the app.",
  authenticationFailed: "Authentication failed",
  securityCheckUnavailable: "The security check is unavailable. Please try again.",
  verificationRequired: "VERIFICATION_REQUIRED",
  superseded: "superseded",
  cancelled: "cancelled",
} as const;

/** Answer codes of a 401 or 403 that mean the token itself is no longer valid. */
export const REVOCATION_CODES: ReadonlySet<string> = new Set([
  "TOKEN_EXPIRED",
  "TOKEN_REVOKED",
  "INVALID_TOKEN",
  "USER_NOT_FOUND",
  "ACCOUNT_BANNED",
  "ACCOUNT_SUSPENDED",
  "ACCOUNT_DELETED",
]);

export interface RegisterInput {
  email: string;
  password: string;
  name: string;
  captchaToken?: string | null;
  /** The service asks for a security check, which the desktop passes in the system browser. */
  needsDesktopProof: boolean;
}

export interface AuthActions {
  login: (email: string, password: string) => Promise<void>;
  googleLogin: () => Promise<void>;
  register: (input: RegisterInput) => Promise<void>;
  logout: () => Promise<void>;
  stopImpersonating: () => Promise<void>;
}

export interface AuthController extends AuthActions {
  /** The start-up restore; runs once however often it is called. */
  restore: () => Promise<void>;
  /** The session's handler of parsed deep links. */
  handleDeepLink: (route: DeepLinkRoute) => void;
  /** Watches the service client's failures for revoked tokens; returns the function that stops it. */
  installForcedSignOut: () => () => void;
  /** Ends the pending browser steps with "cancelled", as the provider goes away. */
  cancelPending: () => void;
}

const IMPERSONATION_TITLE = "Sign in as another user?";
const IMPERSONATION_QUESTION =
  "You are about to sign in as another user for support purposes. Your own session will be restored when you stop. Continue?";

const setSession = useSessionStore.setState;

function fallbackUser(id: string | null, isAdmin: boolean): User {
  return { id: id ?? "", email: "", name: null, isAdmin };
}

function impersonationOf(stored: persistentAuth.StoredImpersonation): Impersonation {
  return { sessionId: stored.sessionId, adminId: stored.adminUserId ?? "", expiresAt: null };
}

async function openInBrowser(url: string): Promise<void> {
  try {
    await opener.openUrl(url);
  } catch {
    window.open(url, "_blank");
  }
}

function closeProject(): void {
  useProjectStore.getState().resetProject();
}

/** Stores the session, then makes it the current one, confirmed. */
async function saveSession(token: string, user: User): Promise<void> {
  await persistentAuth.saveSession(token, user);
  setSession({ user, token, isOffline: false });
}

async function logout(): Promise<void> {
  await persistentAuth.clearSession();
  closeProject();
  setSession({ impersonation: null, isOffline: false, user: null, token: null });
}

/** The service refused the token of an impersonation: back to the administrator, unconfirmed. */
async function restoreAdministrator(stored: persistentAuth.StoredImpersonation): Promise<void> {
  await persistentAuth.clearImpersonation();
  // The stored user is the impersonated one unless it is the administrator's own record.
  const storedUser = await persistentAuth.readUser();
  const user =
    storedUser && storedUser.id === stored.adminUserId ? storedUser : fallbackUser(stored.adminUserId, true);
  await persistentAuth.saveSession(stored.adminToken, user);
  setSession({ token: stored.adminToken, user, isOffline: true, impersonation: null });
}

async function restoreOnce(): Promise<void> {
  try {
    await persistentAuth.moveTokensOutOfLocalStorage();
    const token = await persistentAuth.readToken();
    const userId = await persistentAuth.readUserId();
    if (!token) return;
    const impersonation = await persistentAuth.readImpersonation();
    try {
      const { user } = await authApi.me(token);
      await saveSession(token, user);
      if (impersonation) setSession({ impersonation: impersonationOf(impersonation) });
    } catch (failure) {
      if (isRefusal(failure) && impersonation) {
        await restoreAdministrator(impersonation);
      } else if (isRefusal(failure)) {
        await persistentAuth.clearSession();
        setSession({ user: null, token: null });
      } else {
        const user = (await persistentAuth.readUser()) ?? fallbackUser(userId, false);
        setSession({
          token,
          user,
          isOffline: true,
          impersonation: impersonation ? impersonationOf(impersonation) : null,
        });
      }
    }
  } catch (error) {
    console.error("Auth state load failed:", error);
  } finally {
    setSession({ loading: false });
  }
}

async function stopImpersonating(): Promise<void> {
  const stored = await persistentAuth.readImpersonation();
  const token = useSessionStore.getState().token;
  if (stored?.sessionId && token) {
    try {
      await authApi.endImpersonation(stored.sessionId, token);
    } catch (error) {
      console.error("[AuthContext] Failed to end impersonation session on server:", error);
    }
  }
  setSession({ impersonation: null });
  closeProject();
  if (!stored) {
    await logout();
    return;
  }
  await persistentAuth.clearImpersonation();
  let confirmed = true;
  let user: User;
  try {
    ({ user } = await authApi.me(stored.adminToken));
  } catch (failure) {
    if (isRefusal(failure)) {
      await logout();
      return;
    }
    confirmed = false;
    user = fallbackUser(stored.adminUserId, true);
  }
  await saveSession(stored.adminToken, user);
  // Saving marks the session confirmed; an unanswered check leaves it offline.
  if (!confirmed) setSession({ isOffline: true });
}

async function startImpersonation(code: string): Promise<void> {
  const { user: admin, token: adminToken } = useSessionStore.getState();
  if (!admin?.isAdmin || !adminToken) {
    console.warn("[AuthContext] Ignoring impersonation link: current user is not an admin");
    return;
  }
  const agreed = await dialog.ask(IMPERSONATION_QUESTION, { title: IMPERSONATION_TITLE, kind: "warning" });
  if (!agreed) return;
  try {
    const handoff = await authApi.handoffExchange(adminToken, code);
    const newSessionId = handoff.impersonation.sessionId ?? null;
    const existing = await persistentAuth.readImpersonation();
    const stored = existing
      ? { ...existing, sessionId: newSessionId ?? existing.sessionId }
      : { adminToken, adminUserId: admin.id, sessionId: newSessionId };
    await persistentAuth.saveImpersonation(stored);
    await saveSession(handoff.token, handoff.user);
    setSession({
      impersonation: {
        sessionId: stored.sessionId,
        adminId: handoff.impersonation.adminId ?? stored.adminUserId ?? "",
        expiresAt: handoff.impersonation.expiresAt ?? null,
      },
    });
    closeProject();
  } catch (error) {
    console.error("[AuthContext] Impersonation handoff failed:", error);
  }
}

/** True when a failed service answer says the token that request carried, the current one, is revoked. */
function revokesCurrentToken(failure: AxiosError): boolean {
  const status = failure.response?.status;
  if (status !== 401 && status !== 403) return false;
  const body: unknown = failure.response?.data;
  const code = typeof body === "object" && body !== null ? (body as { code?: unknown }).code : undefined;
  if (typeof code !== "string" || !REVOCATION_CODES.has(code)) return false;
  const token = useSessionStore.getState().token;
  const authorization: unknown = failure.config?.headers?.Authorization;
  return token !== null && typeof authorization === "string" && authorization.endsWith(token);
}

export function createAuthController(): AuthController {
  let restoring: Promise<void> | undefined;
  let pendingGoogle: PendingBrowserStep<void> | null = null;
  let pendingSignUp: PendingBrowserStep<DesktopProof> | null = null;

  const forgetGoogle = (step: PendingBrowserStep<void>) => {
    if (pendingGoogle === step) pendingGoogle = null;
  };
  const forgetSignUp = (step: PendingBrowserStep<DesktopProof>) => {
    if (pendingSignUp === step) pendingSignUp = null;
  };

  async function googleLogin(): Promise<void> {
    pendingGoogle?.reject(new Error(AuthMessage.superseded));
    const step = new PendingBrowserStep<void>(AuthMessage.googleTimedOut, forgetGoogle);
    pendingGoogle = step;
    await openInBrowser(googleInitiateUrl(step.state));
    return step.done;
  }

  async function finishGoogleSignIn(code: string, state: string): Promise<void> {
    const step = pendingGoogle;
    if (!step) {
      console.warn("[AuthContext] OAuth callback received without a pending sign-in");
      return;
    }
    if (state !== step.state || step.expired()) {
      step.reject(new Error(AuthMessage.notVerified));
      return;
    }
    // A state is good for one exchange: a second callback finds no pending sign-in.
    pendingGoogle = null;
    try {
      const { user, token } = await authApi.googleExchange(code, state);
      await saveSession(token, user);
      step.resolve();
    } catch (failure) {
      step.reject(new Error(failureText(failure, AuthMessage.authenticationFailed)));
    }
  }

  async function desktopProof(): Promise<DesktopProof> {
    const step = new PendingBrowserStep<DesktopProof>(AuthMessage.signUpTimedOut, forgetSignUp);
    pendingSignUp = step;
    try {
      await opener.openUrl(desktopSignupUrl(step.state));
    } catch (failure) {
      step.reject(new Error(failureText(failure, AuthMessage.securityCheckUnavailable)));
    }
    return step.done;
  }

  async function register(input: RegisterInput): Promise<void> {
    const proof = input.needsDesktopProof ? await desktopProof() : undefined;
    const answer = await authApi.register({
      email: input.email,
      password: input.password,
      name: input.name,
      ...(input.captchaToken ? { turnstileToken: input.captchaToken } : {}),
      ...(proof ? { desktopProof: proof } : {}),
    });
    if (answer.requiresVerification) throw new Error(AuthMessage.verificationRequired);
  }

  return {
    login: async (email, password) => {
      const { user, token } = await authApi.login(email, password);
      await saveSession(token, user);
    },
    googleLogin,
    register,
    logout,
    stopImpersonating,
    restore: () => (restoring ??= restoreOnce()),
    handleDeepLink: (route) => {
      switch (route.route) {
        case "oauth/callback":
          void finishGoogleSignIn(route.code, route.state);
          return;
        case "signup/callback":
          if (pendingSignUp && route.state === pendingSignUp.state) {
            pendingSignUp.resolve({ code: route.code, state: route.state });
          }
          return;
        case "impersonate":
          void startImpersonation(route.code);
          return;
        case "verify-email":
          windowEvents.emit("deeplink:verify-email", route.token);
          return;
        case "reset-password":
          windowEvents.emit("deeplink:reset-password", route.token);
          return;
      }
    },
    installForcedSignOut: () => {
      const id = serviceClient.interceptors.response.use(undefined, async (failure: unknown) => {
        // A failure the AI error conversion already turned into the interface's own error is passed on.
        if (failure instanceof AxiosError && failure.config) {
          const url = serviceClient.getUri(failure.config);
          // The caller sees the failure once the session is gone.
          if (url.startsWith(serviceBaseUrl()) && revokesCurrentToken(failure)) await logout();
        }
        throw failure;
      });
      return () => serviceClient.interceptors.response.eject(id);
    },
    cancelPending: () => {
      pendingGoogle?.reject(new Error(AuthMessage.cancelled));
      pendingSignUp?.reject(new Error(AuthMessage.cancelled));
    },
  };
}
