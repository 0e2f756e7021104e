// SPDX-License-Identifier: MIT
// Wrappers of the desktop window's own plugin commands ("plugin:{plugin}|{command}"), one per call the
// interface makes. Each sends one argument object over the same transport as the program's commands.

import { listen, type UnlistenFn } from "./events";
import { hasBridge, hasNativeHandler, send } from "./transport";

function plugin<T>(pluginName: string, command: string, args: object = {}): Promise<T> {
  return send(`plugin:${pluginName}|${command}`, args) as Promise<T>;
}

/** A file-type filter of the file pickers. */
export interface DialogFilter {
  name: string;
  extensions: string[];
}

/** Options of the open and save pickers. */
export interface DialogOptions {
  title?: string;
  directory?: boolean;
  multiple?: boolean;
  defaultPath?: string;
  filters?: DialogFilter[];
}

/** The kind of a message or question box. */
export type MessageKind = "info" | "warning" | "error";

export const dialog = {
  /** File or folder picker: the chosen path(s), or null when cancelled. */
  open: (options: DialogOptions) => plugin<string | string[] | null>("dialog", "open", { options }),
  /** Save-file picker: the chosen path, or null when cancelled. */
  save: (options: DialogOptions) => plugin<string | null>("dialog", "save", { options }),
  /** A message box with one button; the browser's own alert shows it when the plugin is unavailable. */
  message: async (message: string, options: { title?: string; kind?: MessageKind } = {}): Promise<void> => {
    if (!hasBridge()) {
      window.alert(message);
      return;
    }
    try {
      await plugin<null>("dialog", "message", { message, title: options.title, kind: options.kind });
    } catch {
      window.alert(message);
    }
  },
  /** A yes/no question; the browser's own confirm answers when the plugin is unavailable. */
  ask: async (message: string, options: { title?: string; kind?: MessageKind } = {}): Promise<boolean> => {
    if (!hasBridge()) {
      return window.confirm(message);
    }
    try {
      const answer = await plugin<unknown>("dialog", "message", {
        message,
        title: options.title,
        kind: options.kind,
        buttons: "YesNo",
      });
      return answer === true || answer === "Yes";
    } catch {
      return window.confirm(message);
    }
  },
};

/** How `fs.open` opens a file. */
export interface OpenFileOptions {
  read?: boolean;
  write?: boolean;
  append?: boolean;
  truncate?: boolean;
  create?: boolean;
  createNew?: boolean;
}

/** One entry of a folder as `fs.readDir` lists it. */
export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export const fs = {
  /** Whether a file or folder inside the allowed folders exists. */
  exists: (path: string) => plugin<boolean>("fs", "exists", { path }),
  /** The entries of a folder inside the allowed folders, by name. */
  readDir: (path: string) => plugin<DirEntry[]>("fs", "read_dir", { path }),
  /** The text of a file inside the allowed folders. */
  readTextFile: (path: string) => plugin<string>("fs", "read_text_file", { path }),
  /** Writes bytes to a file inside the allowed folders. */
  writeFile: (path: string, data: Uint8Array) => plugin<null>("fs", "write_file", { path, data: [...data] }),
  /** Opens a file inside the allowed folders; the handle's id for `write` and `close`. */
  open: (path: string, options: OpenFileOptions) => plugin<number>("fs", "open", { path, options }),
  /** Writes bytes at the open file's position; the number written. */
  write: (rid: number, data: Uint8Array) => plugin<number>("fs", "write", { rid, data: [...data] }),
  /** Closes an open file. */
  close: (rid: number) => plugin<null>("resources", "close", { rid }),
};

export const path = {
  /** The user's documents folder. */
  documentDir: () => plugin<string>("path", "resolve_directory", { directory: "Document" }),
};

export const opener = {
  /** Opens a URL with the system's handler (mailto:, tel:, http: and https: only). */
  openUrl: (url: string) => plugin<null>("opener", "open_url", { url }),
};

/** One key-value store file of the application data folder ("auth.json", "email_config.json"). */
export class KeyValueStore {
  constructor(readonly file: string) {}

  /** Opens the file (creating it when missing). */
  static async load(file: string): Promise<KeyValueStore> {
    await plugin<null>("store", "load", { path: file });
    return new KeyValueStore(file);
  }

  get<T>(key: string): Promise<T | null> {
    return plugin<T | null>("store", "get", { path: this.file, key });
  }

  set(key: string, value: unknown): Promise<null> {
    return plugin<null>("store", "set", { path: this.file, key, value });
  }

  delete(key: string): Promise<boolean> {
    return plugin<boolean>("store", "delete", { path: this.file, key });
  }

  save(): Promise<null> {
    return plugin<null>("store", "save", { path: this.file });
  }
}

/** The secrets the native credential store keeps for the page (the system's Secret Service). */
export type CredentialKey = "auth_token" | "impersonating_admin_token";

export const credentials = {
  /** The stored secret, or null when none is stored. */
  get: (key: CredentialKey) => plugin<string | null>("credentials", "get", { key }),
  /** Stores the secret, replacing what was stored. */
  set: (key: CredentialKey, value: string) => plugin<null>("credentials", "set", { key, value }),
  /** Deletes the secret; nothing stored is no failure. */
  delete: (key: CredentialKey) => plugin<null>("credentials", "delete", { key }),
};

export const deepLink = {
  /** The links the program was started with, or null. */
  getCurrent: () => plugin<string[] | null>("deep-link", "get_current"),
  /** Listens for incoming links; the payload is a list of link texts. */
  onOpenUrl: (handler: (urls: string[]) => void): Promise<UnlistenFn> =>
    listen<string[] | string>("deep-link://new-url", (event) =>
      handler(Array.isArray(event.payload) ? event.payload : [event.payload]),
    ),
};

/** An update the updater found: its version, release notes and date. */
export interface UpdateInfo {
  version: string;
  notes?: string;
  date?: string;
}

/** Progress of a download: "Started" (contentLength), "Progress" (chunkLength), "Finished". */
export type UpdateProgress =
  | { event: "Started"; data: { contentLength?: number } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export const updater = {
  /** Asks the update endpoint for a newer version; null when the running one is current. */
  check: () => plugin<UpdateInfo | null>("updater", "check"),
  /** Downloads and installs the offered update, reporting progress through "updater://progress". */
  downloadAndInstall: async (onProgress: (progress: UpdateProgress) => void): Promise<void> => {
    const unlisten = await listen<UpdateProgress>("updater://progress", (event) => onProgress(event.payload));
    try {
      await plugin<null>("updater", "download_and_install");
    } finally {
      unlisten();
    }
  },
};

export const processPlugin = {
  /** Ends the program and starts it again. */
  relaunch: () => plugin<null>("process", "restart"),
};

export const webview = {
  /**
   * Turns the web view's own spell checking on with the dictionary of the editing locale, or off (null) with no
   * dictionary loaded. Only the desktop window has one; elsewhere nothing is sent.
   */
  setSpellChecking: async (locale: string | null): Promise<void> => {
    if (hasNativeHandler()) await plugin<null>("webview", "set_spell_checking", { locale });
  },
};

export const app = {
  /** The running program's version. */
  getVersion: () => plugin<string>("app", "version"),
};
