// SPDX-License-Identifier: MIT
// Who is signed in, as the command layer reads it: the session registers its reader when it loads, so the
// command layer knows no store.

/** The session's token and user id at the moment of asking. */
export interface SessionSource {
  token: () => string | null;
  userId: () => string | null;
}

const signedOut: SessionSource = { token: () => null, userId: () => null };

let source = signedOut;

/** Puts `next` in place of the session reader the command layer asks. */
export function registerSessionSource(next: SessionSource): void {
  source = next;
}

/** The session token at this moment, or null when nobody is signed in. */
export function sessionToken(): string | null {
  return source.token();
}

/** The signed-in user's id, or null for a guest. */
export function sessionUserId(): string | null {
  return source.userId();
}
