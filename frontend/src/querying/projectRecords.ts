// SPDX-License-Identifier: MIT
// What every querying screen shares: the open project's folder for its commands (empty without a project),
// its lists loaded per project, the AI generation rule, and the message and question boxes.

import { useCallback, useEffect, useRef, useState } from "react";

import { call, type CommandReplies } from "@/api/commandReplies";
import { dialog, type CommandArgs } from "@/bridge";
import { useChatStore } from "@/stores/chatStore";
import { useProjectStore } from "@/stores/projectStore";

/** The open project's folder, or the empty text when none is open. */
export function openProjectPath(): string {
  return useProjectStore.getState().currentProject?.path ?? "";
}

/** The keys a list or create command of the project `projectId` starts with. */
export function atProject(projectId: string): { projectId: string; projectPath: string } {
  return { projectId, projectPath: openProjectPath() };
}

/** The list commands of the querying screens, each answering the project's records. */
export type ListCommand =
  | "get_query_letters"
  | "get_synopses"
  | "get_pitches"
  | "get_comp_titles"
  | "get_agent_contacts"
  | "get_query_submissions";

/**
 * The records `command` lists for `projectId`, loaded at mount and whenever the project changes; `reload`
 * loads them again. A failure is only logged with `failureLog`, and the list stays as it was.
 */
export function useProjectRecords<N extends ListCommand>(command: N, projectId: string, failureLog: string) {
  const [records, setRecords] = useState<CommandReplies[N]>([] as CommandReplies[N]);
  // Only the answer of the latest load is applied, so a slow answer for an earlier project is dropped.
  const latest = useRef(0);
  const load = useCallback(() => {
    const ticket = ++latest.current;
    return call(command, atProject(projectId) as CommandArgs<N>).then(
      (list) => ticket === latest.current && setRecords(list),
      (error: unknown) => console.error(failureLog, error),
    );
  }, [command, projectId, failureLog]);
  useEffect(() => {
    void load();
  }, [load]);
  return { records, reload: load };
}

/**
 * The AI generation rule: `request` runs with the model chosen in the chat panel (none chosen: the command
 * layer's default). A failure shows `failureText`, ": " and the error's text form, and answers null.
 */
export async function generateWithAi<T>(
  failureText: string,
  request: (model: string | undefined) => Promise<T>,
): Promise<T | null> {
  const model = useChatStore.getState().selectedModel;
  try {
    return await request(model === "" ? undefined : model);
  } catch (error) {
    console.error(failureText, error);
    await showMessage(`${failureText}: ${String(error)}`);
    return null;
  }
}

/** A message box; it blocks the screen until answered. */
export function showMessage(text: string): Promise<void> {
  return dialog.message(text);
}

/** A yes/no question box. */
export function askToConfirm(question: string): Promise<boolean> {
  return dialog.ask(question, { kind: "warning" });
}
