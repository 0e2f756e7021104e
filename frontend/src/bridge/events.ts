// SPDX-License-Identifier: MIT
// Native events reach the page through `window.__VORLITH_IPC__.emit(name, payload)` in the desktop window,
// or through the devhost's Server-Sent Events stream. The page keeps its own listeners.

import { devhostToken, hasNativeHandler } from "./transport";

/** One delivered event: its name and its JSON payload (null for events without one). */
export interface BridgeEvent<T = unknown> {
  name: string;
  payload: T;
}

/** Removes the listener it was returned for; calling it again does nothing. */
export type UnlistenFn = () => void;

type Handler = (event: BridgeEvent) => void;

interface EventDispatcher {
  emit(name: string, payload: unknown): void;
}

declare global {
  interface Window {
    __VORLITH_IPC__?: EventDispatcher;
  }
}

const listeners = new Map<string, Set<Handler>>();

/** Hands one event to every listener of its name; a throwing listener does not stop the others. */
function deliver(name: string, payload: unknown): void {
  const handlers = listeners.get(name);
  if (!handlers) {
    return;
  }
  for (const handler of [...handlers]) {
    try {
      handler({ name, payload });
    } catch (error) {
      console.error(`Listener of ${name} failed:`, error);
    }
  }
}

let stream: EventSource | null = null;
const streamedNames = new Set<string>();

function parsePayload(data: string): unknown {
  if (data === "") {
    return null;
  }
  try {
    return JSON.parse(data);
  } catch {
    return data;
  }
}

/** Subscribes the devhost stream to one event name (SSE events arrive by their own type). */
function streamFromDevhost(name: string): void {
  const token = devhostToken();
  if (!token || hasNativeHandler() || typeof EventSource === "undefined") {
    return;
  }
  if (!stream) {
    stream = new EventSource(`/events?token=${encodeURIComponent(token)}`);
    // Events sent before the stream is open are lost; tests wait for this mark before they emit.
    stream.addEventListener("open", () => {
      document.documentElement.dataset.bridgeEvents = "open";
    });
  }
  if (streamedNames.has(name)) {
    return;
  }
  streamedNames.add(name);
  stream.addEventListener(name, (message) =>
    deliver(name, parsePayload((message as MessageEvent<string>).data)),
  );
}

const dispatcher: EventDispatcher = { emit: deliver };

/** Installs the page's event dispatcher that the native side calls; done once when the bridge loads. */
export function installEventDispatcher(): void {
  window.__VORLITH_IPC__ = dispatcher;
}

/** Registers a listener for a native event; resolves with the function that removes it. */
export function listen<T = unknown>(
  name: string,
  handler: (event: BridgeEvent<T>) => void,
): Promise<UnlistenFn> {
  const wrapped = handler as Handler;
  let handlers = listeners.get(name);
  if (!handlers) {
    handlers = new Set();
    listeners.set(name, handlers);
  }
  handlers.add(wrapped);
  streamFromDevhost(name);
  return Promise.resolve(() => {
    listeners.get(name)?.delete(wrapped);
  });
}

/** Delivers an event to this page's own listeners, as if it had come from the native side. */
export function emit(name: string, payload: unknown = null): Promise<void> {
  deliver(name, payload);
  return Promise.resolve();
}
