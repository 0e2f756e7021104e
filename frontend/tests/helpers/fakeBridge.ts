// SPDX-License-Identifier: MIT
// A stand-in for the desktop window's message handler: records every call and answers it from a table.

/** One call as the native side would receive it, with its argument JSON exactly as sent. */
export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
  json: string;
}

/** Answers one call: a value resolves it, a thrown text or Error rejects it. */
export type Answer = (cmd: string, args: Record<string, unknown>) => unknown;

export interface FakeBridge {
  calls: RecordedCall[];
  /** Plays a native event as the desktop window would. */
  emit: (name: string, payload?: unknown) => void;
  uninstall: () => void;
}

export function installFakeBridge(answer: Answer = () => null): FakeBridge {
  const calls: RecordedCall[] = [];
  window.webkit = {
    messageHandlers: {
      vorlith: {
        postMessage: async ({ cmd, args }) => {
          const record = args as Record<string, unknown>;
          calls.push({ cmd, args: record, json: JSON.stringify(record) });
          return answer(cmd, record);
        },
      },
    },
  };
  return {
    calls,
    emit: (name, payload = null) => {
      window.__VORLITH_IPC__?.emit(name, payload);
    },
    uninstall: () => {
      delete window.webkit;
    },
  };
}
