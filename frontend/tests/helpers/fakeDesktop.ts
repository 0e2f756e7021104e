// SPDX-License-Identifier: MIT
// The desktop window's plugins that the session uses, played by the fake bridge: the credential store, the
// key-value store files, the URL opener and the question box. Other calls answer from `fallback`.

import { installFakeBridge, type Answer, type FakeBridge } from "./fakeBridge";

export interface FakeDesktop extends FakeBridge {
  /** The credential store's secrets by key. */
  secrets: Map<string, string>;
  /** Each key-value store file's entries, by file name. */
  files: Map<string, Map<string, unknown>>;
  /** Every URL handed to the opener. */
  opened: string[];
  /** Resolves with the next URL handed to the opener. */
  nextOpened: () => Promise<string>;
  /** The answer of the next question boxes; true is "Yes". */
  answerQuestions: (yes: boolean) => void;
  /** Makes a plugin command fail with `message` from now on. */
  failPlugin: (cmd: string, message: string) => void;
}

export function installFakeDesktop(fallback: Answer = () => null): FakeDesktop {
  const secrets = new Map<string, string>();
  const files = new Map<string, Map<string, unknown>>();
  const opened: string[] = [];
  const openWaiters: ((url: string) => void)[] = [];
  const failures = new Map<string, string>();
  let questionAnswer = true;

  const file = (args: Record<string, unknown>) => {
    const name = String(args.path);
    let entries = files.get(name);
    if (!entries) {
      entries = new Map();
      files.set(name, entries);
    }
    return entries;
  };

  const answer: Answer = (cmd, args) => {
    const failure = failures.get(cmd);
    if (failure !== undefined) throw new Error(failure);
    const key = String(args.key);
    switch (cmd) {
      case "plugin:credentials|get":
        return secrets.get(key) ?? null;
      case "plugin:credentials|set":
        secrets.set(key, String(args.value));
        return null;
      case "plugin:credentials|delete":
        secrets.delete(key);
        return null;
      case "plugin:store|load":
      case "plugin:store|save":
        file(args);
        return null;
      case "plugin:store|get":
        return file(args).get(key) ?? null;
      case "plugin:store|set":
        file(args).set(key, args.value);
        return null;
      case "plugin:store|delete":
        return file(args).delete(key);
      case "plugin:opener|open_url": {
        const url = String(args.url);
        opened.push(url);
        openWaiters.splice(0).forEach((resolve) => resolve(url));
        return null;
      }
      case "plugin:dialog|message":
        return args.buttons === "YesNo" ? (questionAnswer ? "Yes" : "No") : null;
      default:
        return fallback(cmd, args);
    }
  };

  const bridge = installFakeBridge(answer);
  return {
    ...bridge,
    secrets,
    files,
    opened,
    nextOpened: () => new Promise((resolve) => openWaiters.push(resolve)),
    answerQuestions: (yes) => {
      questionAnswer = yes;
    },
    failPlugin: (cmd, message) => failures.set(cmd, message),
  };
}
