// SPDX-License-Identifier: MIT
// The session kept across runs. The two tokens live in the system's credential store (through the native
// credential facility); the user id, the user and the impersonation ids live in local storage and in the
// key-value store file "auth.json". No function here throws: a storage failure is logged as a warning.
// Tokens that older versions left in "auth.json" are moved out by the native side at start.

import { credentials, hasBridge, KeyValueStore, type CredentialKey } from "@/bridge";

import { isUser, type User } from "./session";

export const AUTH_STORE_FILE = "auth.json";

export const StoredKey = {
  token: "auth_token",
  adminToken: "impersonating_admin_token",
  userId: "user_id",
  user: "auth_user",
  adminUserId: "impersonating_admin_user_id",
  impersonationSessionId: "impersonation_session_id",
} as const;

const tokenKeys: readonly CredentialKey[] = [StoredKey.token, StoredKey.adminToken];
const plainKeys = [
  StoredKey.userId,
  StoredKey.user,
  StoredKey.adminUserId,
  StoredKey.impersonationSessionId,
] as const;

/** What an administrator's impersonation leaves stored: their own token and id, the service's session id. */
export interface StoredImpersonation {
  adminToken: string;
  adminUserId: string | null;
  sessionId: string | null;
}

interface TokenVault {
  get(key: CredentialKey): Promise<string | null>;
  set(key: CredentialKey, value: string): Promise<unknown>;
  delete(key: CredentialKey): Promise<unknown>;
}

/**
 * Outside the desktop window there is no credential store; the tokens then live in this page's memory only
 * and the session ends with the page, rather than lying in local storage in the clear.
 */
function memoryVault(): TokenVault {
  const tokens = new Map<CredentialKey, string>();
  return {
    get: (key) => Promise.resolve(tokens.get(key) ?? null),
    set: (key, value) => Promise.resolve(tokens.set(key, value)),
    delete: (key) => Promise.resolve(tokens.delete(key)),
  };
}

let pageVault: TokenVault | undefined;

function vault(): TokenVault {
  if (hasBridge()) return credentials;
  pageVault ??= memoryVault();
  return pageVault;
}

let storeOpening: Promise<KeyValueStore | null> | undefined;

/** "auth.json", opened once per run; null outside the desktop window or when it cannot be opened. */
function authStore(): Promise<KeyValueStore | null> {
  if (!hasBridge()) return Promise.resolve(null);
  storeOpening ??= KeyValueStore.load(AUTH_STORE_FILE).catch((error: unknown) => {
    console.warn("[persistentAuth] failed to read from store:", error);
    return null;
  });
  return storeOpening;
}

function localGet(key: string): string | null {
  return window.localStorage.getItem(key);
}

function localSet(key: string, value: string): void {
  window.localStorage.setItem(key, value);
}

function localRemove(key: string): void {
  window.localStorage.removeItem(key);
}

/** Writes the entries to "auth.json" (null deletes the key) and saves it. */
async function writeStore(entries: Record<string, unknown>): Promise<void> {
  const store = await authStore();
  if (!store) return;
  for (const [key, value] of Object.entries(entries)) {
    if (value === null) await store.delete(key);
    else await store.set(key, value);
  }
  await store.save();
}

/** A plain value from local storage, else from "auth.json" (copied back to local storage when found). */
async function readPlain(key: (typeof plainKeys)[number]): Promise<string | null> {
  const local = localGet(key);
  if (local !== null) return local;
  const store = await authStore();
  const stored = store ? await store.get<unknown>(key) : null;
  if (typeof stored !== "string") return null;
  localSet(key, stored);
  return stored;
}

/** Moves tokens found in local storage (where older versions kept them) to the credential store. */
export async function moveTokensOutOfLocalStorage(): Promise<void> {
  for (const key of tokenKeys) {
    const token = localGet(key);
    if (token === null) continue;
    try {
      await vault().set(key, token);
      localRemove(key);
    } catch (error) {
      console.warn("[persistentAuth] failed to write to store:", error);
    }
  }
}

/** The stored session token, or null. */
export async function readToken(): Promise<string | null> {
  try {
    return await vault().get(StoredKey.token);
  } catch (error) {
    console.warn("[persistentAuth] failed to read from store:", error);
    return null;
  }
}

/** The stored user id, or null. */
export async function readUserId(): Promise<string | null> {
  try {
    return await readPlain(StoredKey.userId);
  } catch (error) {
    console.warn("[persistentAuth] failed to read from store:", error);
    return null;
  }
}

/** The stored `User`: local storage's JSON text, else the object in "auth.json" when the text is unusable. */
export async function readUser(): Promise<User | null> {
  try {
    const text = localGet(StoredKey.user);
    if (text !== null) {
      let parsed: unknown = null;
      try {
        parsed = JSON.parse(text);
      } catch {
        // Unusable text: dropped below and read from the store file instead.
      }
      if (isUser(parsed)) return parsed;
      localRemove(StoredKey.user);
    }
    const store = await authStore();
    const stored = store ? await store.get<unknown>(StoredKey.user) : null;
    return isUser(stored) ? stored : null;
  } catch (error) {
    console.warn("[persistentAuth] failed to read user from store:", error);
    return null;
  }
}

/** Stores the token, the user id and the user. */
export async function saveSession(token: string, user: User): Promise<void> {
  try {
    await vault().set(StoredKey.token, token);
    localSet(StoredKey.userId, user.id);
    localSet(StoredKey.user, JSON.stringify(user));
    await writeStore({ [StoredKey.userId]: user.id, [StoredKey.user]: user });
  } catch (error) {
    console.warn("[persistentAuth] failed to write to store:", error);
  }
}

/** The stored impersonation, or null when no administrator token is kept. */
export async function readImpersonation(): Promise<StoredImpersonation | null> {
  try {
    const adminToken = await vault().get(StoredKey.adminToken);
    if (!adminToken) return null;
    return {
      adminToken,
      adminUserId: await readPlain(StoredKey.adminUserId),
      sessionId: await readPlain(StoredKey.impersonationSessionId),
    };
  } catch (error) {
    console.warn("[persistentAuth] failed to read impersonation state:", error);
    return null;
  }
}

/** Stores an impersonation (a missing id deletes its key). */
export async function saveImpersonation(state: StoredImpersonation): Promise<void> {
  try {
    await vault().set(StoredKey.adminToken, state.adminToken);
    const plain = {
      [StoredKey.adminUserId]: state.adminUserId,
      [StoredKey.impersonationSessionId]: state.sessionId,
    };
    for (const [key, value] of Object.entries(plain)) {
      if (value === null) localRemove(key);
      else localSet(key, value);
    }
    await writeStore(plain);
  } catch (error) {
    console.warn("[persistentAuth] failed to write impersonation state:", error);
  }
}

/** Deletes the stored impersonation. */
export async function clearImpersonation(): Promise<void> {
  try {
    await vault().delete(StoredKey.adminToken);
    localRemove(StoredKey.adminUserId);
    localRemove(StoredKey.impersonationSessionId);
    await writeStore({ [StoredKey.adminUserId]: null, [StoredKey.impersonationSessionId]: null });
  } catch (error) {
    console.warn("[persistentAuth] failed to clear impersonation state:", error);
  }
}

/** Deletes every stored session value, in every place; a place that fails does not keep the others. */
export async function clearSession(): Promise<void> {
  for (const key of [...tokenKeys, ...plainKeys]) localRemove(key);
  const steps = [
    ...tokenKeys.map((key) => () => vault().delete(key)),
    () => writeStore(Object.fromEntries(plainKeys.map((key) => [key, null]))),
  ];
  for (const step of steps) {
    try {
      await step();
    } catch (error) {
      console.warn("[persistentAuth] failed to clear store:", error);
    }
  }
}
