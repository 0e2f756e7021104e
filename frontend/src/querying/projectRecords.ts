// SPDX-License-Identifier: MIT
// What every querying screen shares: the open project's folder for its commands (empty without a project),
// its lists loaded per project, the AI generation rule, and the message and question boxes.

import { useCallback, useEffect, useRef, useState } from "react";

import { call, type CommandReplies } from "@/api/commandReplies";
import { dialog, type CommandArgs } from "@/bridge";
import { scriptedItem } from "@/scripted/scriptedAnswers";
import type { StoryContent } from "@/records/storyContent";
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

/** The commands that answer something of the project from its id and folder alone. */
export type ProjectCommand = ListCommand | "calculate_query_analytics";

/**
 * What `command` answers for `projectId` (`initial` until then), loaded at mount and whenever the project
 * changes; `reload` loads it again. A failure is only logged with `failureLog`, and the answer stays as it was.
 */
export function useProjectAnswer<N extends ProjectCommand, I>(
  command: N,
  projectId: string,
  failureLog: string,
  initial: I,
) {
  const [answer, setAnswer] = useState<CommandReplies[N] | I>(initial);
  // Only the answer of the latest load is applied, so a slow answer for an earlier project is dropped.
  const latest = useRef(0);
  const load = useCallback(() => {
    const ticket = ++latest.current;
    return call(command, atProject(projectId) as CommandArgs<N>).then(
      (value) => ticket === latest.current && setAnswer(value),
      (error: unknown) => console.error(failureLog, error),
    );
  }, [command, projectId, failureLog]);
  useEffect(() => {
    void load();
  }, [load]);
  return { answer, reload: load };
}

/** The records `command` lists for `projectId`, as `useProjectAnswer` loads them; none until then. */
export function useProjectRecords<N extends ListCommand>(command: N, projectId: string, failureLog: string) {
  const { answer, reload } = useProjectAnswer(command, projectId, failureLog, [] as CommandReplies[N]);
  return { records: answer, reload };
}

/** How long a running demo's scripted answer takes. */
export const DEMO_ANSWER_MS = 2000;

/**
 * The AI generation rule: while a demo runs and its novel holds the item `scripted` takes, that item after
 * `DEMO_ANSWER_MS`; otherwise `request` runs with the model chosen in the chat panel (none chosen: the command
 * layer's default). A failure shows `failureText`, ": " and the error's text form, and answers null.
 */
export async function generateWithAi<T>(
  failureText: string,
  request: (model: string | undefined) => Promise<T>,
  scripted?: (story: StoryContent) => T,
): Promise<T | null> {
  const fromDemo = scripted ? scriptedItem(scripted, DEMO_ANSWER_MS) : null;
  if (fromDemo) return fromDemo;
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
