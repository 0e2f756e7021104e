// SPDX-License-Identifier: MIT
// The two carriers of a command call: WebKit's message handler in the desktop window, and the devhost's
// HTTP endpoint when the page was opened from `vorlith-devhost` with a token in its address.

/** The message handler WebKit exposes in the desktop window; `postMessage` answers with a promise. */
interface NativeHandler {
  postMessage(message: { cmd: string; args: object }): Promise<unknown>;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: { vorlith?: NativeHandler } };
  }
}

/** Sends one call and settles with the native value, or rejects with an Error holding the native text. */
export type Transport = (cmd: string, args: object) => Promise<unknown>;

function nativeHandler(): NativeHandler | undefined {
  return window.webkit?.messageHandlers?.vorlith;
}

/** True in the desktop window, where WebKit carries calls and events. */
export function hasNativeHandler(): boolean {
  return nativeHandler() !== undefined;
}

/** The devhost token from the page address ("#token=…"), read once and kept for the run. */
let cachedToken: string | null | undefined;

export function devhostToken(): string | null {
  if (cachedToken === undefined) {
    const match = /(?:^#|&)token=([^&]+)/.exec(window.location.hash);
    cachedToken = match?.[1] ? decodeURIComponent(match[1]) : null;
  }
  return cachedToken;
}

/** Turns whatever the native side rejected with into an Error whose message is its text. */
function asError(reason: unknown): Error {
  if (reason instanceof Error) {
    return reason;
  }
  return new Error(typeof reason === "string" ? reason : String(reason));
}

async function viaWebKit(handler: NativeHandler, cmd: string, args: object): Promise<unknown> {
  try {
    // A JSON copy leaves out undefined values and sends exactly what the devhost transport would.
    return await handler.postMessage({ cmd, args: JSON.parse(JSON.stringify(args)) as object });
  } catch (reason) {
    throw asError(reason);
  }
}

async function viaDevhost(token: string, cmd: string, args: object): Promise<unknown> {
  const answer = await fetch(new URL(`/ipc/${encodeURIComponent(cmd)}`, window.location.href), {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
    body: JSON.stringify(args),
  });
  const text = await answer.text();
  if (answer.status === 200) {
    return text === "" ? null : JSON.parse(text);
  }
  if (answer.status === 400) {
    let message: unknown = text;
    try {
      message = JSON.parse(text);
    } catch {
      // A body that is not JSON is the error text itself.
    }
    throw asError(message);
  }
  throw new Error(`devhost answered ${answer.status} for ${cmd}`);
}

/** The transport this page can use, or null outside the desktop window and the devhost. */
export function currentTransport(): Transport | null {
  const handler = nativeHandler();
  if (handler) {
    return (cmd, args) => viaWebKit(handler, cmd, args);
  }
  const token = devhostToken();
  if (token) {
    return (cmd, args) => viaDevhost(token, cmd, args);
  }
  return null;
}

/** True when a command bridge is present: the desktop window, or a page opened by the devhost. */
export function hasBridge(): boolean {
  return currentTransport() !== null;
}

/** Posts one call over the present transport; rejects at once when there is none. */
export function send(cmd: string, args: object = {}): Promise<unknown> {
  const transport = currentTransport();
  if (!transport) {
    return Promise.reject(new Error(`The desktop bridge is not available for ${cmd}`));
  }
  return transport(cmd, args);
}
