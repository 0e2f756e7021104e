// SPDX-License-Identifier: MIT
// The window events that screens send one another, each name with the type of its detail, and the typed
// pair that sends and hears them: a misspelt name or a detail of the wrong shape does not compile.

import type { AiErrorDetails, RecentProject } from "@/api/records";

export type EditorCommandType = "insert" | "replace-selection" | "add-scaffold-note";

/** What another panel asks of the editor: insert Markdown, replace the recorded selection, or add notes. */
export interface EditorCommand {
  type: EditorCommandType;
  text: string;
}

/** Every window event between screens and its detail; `undefined` marks an event that carries none. */
export interface WindowEventDetails {
  /** The project screen opens its create form. */
  "show-new-project": undefined;
  /** The recent-projects dialog opens with this list, or loads its own without one. */
  "show-recent-projects": RecentProject[] | undefined;
  /** The versions panel opens, on the saved versions with `snapshot`. */
  "show-version-control": { snapshot: boolean } | undefined;
  /** A verification link's token. */
  "deeplink:verify-email": string;
  /** A password-reset link's token. */
  "deeplink:reset-password": string;
  "editor:close-file": undefined;
  "editor:find": undefined;
  "editor:find-replace": undefined;
  "editor:find-in-project": undefined;
  "editor:check-manuscript": undefined;
  "editor:chapter-outline": undefined;
  "editor:split-chapter": undefined;
  "editor:merge-next-chapter": undefined;
  "editor:focus-mode-toggle": undefined;
  "editor:proofread-aloud": undefined;
  /** What another panel asks of the editor. */
  "vorlith-editor-command": EditorCommand;
  /** A comment marker in the text was clicked. */
  commentMarkerClick: { commentId: string | undefined };
  /** A personal dictionary changed: open editors rebuild their check options. */
  "vorlith:personal-dictionary-changed": undefined;
  /** An AI call found the sign-in expired. */
  "vorlith:auth-expired": AiErrorDetails;
  /** The backup settings were stored. */
  "vorlith:backup-settings-changed": undefined;
}

export type WindowEventName = keyof WindowEventDetails;

/** The detail argument of `emit`: optional where the event may go without one. */
export type WindowEventDetailArgument<N extends WindowEventName> = undefined extends WindowEventDetails[N]
  ? [detail?: WindowEventDetails[N]]
  : [detail: WindowEventDetails[N]];

/** Sends a window event; without a detail it goes out as a plain event. */
function emit<N extends WindowEventName>(name: N, ...[detail]: WindowEventDetailArgument<N>): void {
  window.dispatchEvent(detail === undefined ? new Event(name) : new CustomEvent(name, { detail }));
}

/** Hears a window event until the returned function is called. */
function listen<N extends WindowEventName>(
  name: N,
  handler: (detail: WindowEventDetails[N]) => void,
): () => void {
  const listener = (event: Event) => handler((event as CustomEvent<WindowEventDetails[N]>).detail);
  window.addEventListener(name, listener);
  return () => window.removeEventListener(name, listener);
}

export const windowEvents = { emit, listen };
