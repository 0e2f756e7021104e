// SPDX-License-Identifier: MIT
// The developmental edit dialog's state and actions: the history of the open project, a running review
// with its clock, the review shown and its discussion with the AI editor.

import { useCallback, useEffect, useRef, useState } from "react";

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import type { DevEditRecord, FollowUpMessage, Project } from "@/api/records";
import { dialog } from "@/bridge";
import { scriptedChatResponse } from "@/scripted/scriptedAnswers";
import i18n from "@/i18n";

import { freshRecord, type DevEditScope, type ReviewedChapter } from "./devEditModel";

/** The review shown: a fresh answer, or an entry opened from the history. */
export interface ShownReview {
  record: DevEditRecord;
  fresh: boolean;
}

/** What a session works on: the open project, its active chapter and the model to ask. */
export interface SessionInputs {
  open: boolean;
  project: Project | null;
  chapter: ReviewedChapter | null;
  model: string;
}

const TICK_MS = 1000;
/** A running demo's scripted review and follow-up answer, with what each reports. */
const DEMO_REVIEW = { delayMs: 2500, tokens: 3200, cost: 0.048 };
const DEMO_FOLLOW_UP = { delayMs: 2000, tokens: 1800, cost: 0.027 };

/** The project's history, newest first; null after a failure, which is logged. */
async function fetchHistory(projectPath: string): Promise<DevEditRecord[] | null> {
  try {
    return await CommandApi.getDevEditHistory(projectPath);
  } catch (error) {
    console.error("Failed to load dev edit history:", error);
    return null;
  }
}

/** The project's history, refreshed when the dialog opens and on `reload`; a failure keeps the list. */
function useHistory(open: boolean, projectPath: string | null) {
  const [history, setHistory] = useState<DevEditRecord[]>([]);
  const keep = (list: DevEditRecord[] | null) => {
    if (list) setHistory(list);
  };
  useEffect(() => {
    if (!open || !projectPath) return;
    let current = true;
    void fetchHistory(projectPath).then((list) => current && keep(list));
    return () => {
      current = false;
    };
  }, [open, projectPath]);
  const reload = async () => {
    if (projectPath) keep(await fetchHistory(projectPath));
  };
  return { history, reload };
}

/** Seconds since `running` became true, counted once a second. */
function useElapsed(running: boolean) {
  const [elapsed, setElapsed] = useState(0);
  useEffect(() => {
    if (!running) return;
    const timer = window.setInterval(() => setElapsed((seconds) => seconds + 1), TICK_MS);
    return () => window.clearInterval(timer);
  }, [running]);
  return { elapsed, setElapsed };
}

/** The discussion of the shown review; an answer to a discussion that was left meanwhile is dropped. */
function useDiscussion(inputs: SessionInputs, review: ShownReview | null, onCost: (cost: number) => void) {
  const [discussion, setDiscussion] = useState<FollowUpMessage[]>([]);
  const [input, setInput] = useState("");
  const [sending, setSending] = useState(false);
  const generation = useRef(0);

  const reset = useCallback(() => {
    generation.current += 1;
    setDiscussion([]);
    setSending(false);
  }, []);

  const send = async () => {
    const question = input.trim();
    const { project, model } = inputs;
    if (!question || !review || !project || sending) return;
    const asked: FollowUpMessage = { role: "user", content: question, timestamp: new Date().toISOString() };
    const before = discussion;
    const mine = generation.current;
    setDiscussion([...before, asked]);
    setInput("");
    setSending(true);
    const { id, content } = review.record;
    try {
      const answer = await (scriptedChatResponse(
        (story) => story.devEditFollowUp.response,
        DEMO_FOLLOW_UP.delayMs,
        { ...DEMO_FOLLOW_UP, model },
      ) ?? CommandApi.devEditFollowUp(project.id, project.path, id, content, before, question, model));
      if (generation.current !== mine) return;
      const reply: FollowUpMessage = {
        role: "assistant",
        content: answer.message,
        timestamp: new Date().toISOString(),
      };
      setDiscussion((current) => [...current, reply]);
      onCost(answer.cost_usd);
    } catch (error) {
      if (generation.current !== mine) return;
      console.error("Follow-up failed:", error);
      setDiscussion((current) => current.filter((message) => message !== asked));
      await dialog.message(i18n.t("devEdit.followUpFailed", { error: errorText(error) }), { kind: "error" });
    } finally {
      if (generation.current === mine) setSending(false);
    }
  };

  return { discussion, input, setInput, sending, reset, send: () => void send() };
}

export function useDevEditSession(inputs: SessionInputs) {
  const [scope, setScope] = useState<DevEditScope>("chapter");
  const [running, setRunning] = useState(false);
  const [review, setReview] = useState<ShownReview | null>(null);
  const [historyShown, setHistoryShown] = useState(false);
  const [lastCost, setLastCost] = useState<number | null>(null);
  // The run whose answer is awaited; Stop forgets it, so its answer is dropped when it comes.
  const activeRun = useRef(0);
  const runCounter = useRef(0);

  const { history, reload } = useHistory(inputs.open, inputs.project?.path ?? null);
  const { elapsed, setElapsed } = useElapsed(running);
  const discussion = useDiscussion(inputs, review, setLastCost);

  const start = async () => {
    const { project, chapter, model } = inputs;
    if (!project) return;
    const run = ++runCounter.current;
    activeRun.current = run;
    setReview(null);
    setRunning(true);
    setElapsed(0);
    const chosen = scope;
    try {
      const scripted = scriptedChatResponse((story) => story.developmentalEditResponse, DEMO_REVIEW.delayMs, {
        ...DEMO_REVIEW,
        model,
      });
      const answer = await (scripted ??
        CommandApi.developmentalEdit(project.id, project.path, chosen, chapter?.id, model));
      if (activeRun.current !== run) return;
      setReview({ record: freshRecord(answer, chosen, chapter, model, new Date()), fresh: true });
      discussion.reset();
      setLastCost(answer.cost_usd);
      setRunning(false);
      if (!scripted) void reload();
    } catch (error) {
      if (activeRun.current !== run) return;
      setRunning(false);
      console.error("Developmental edit failed:", error);
      await dialog.message(i18n.t("devEdit.failed", { error: errorText(error) }), { kind: "error" });
    } finally {
      if (activeRun.current === run) activeRun.current = 0;
    }
  };

  const stop = () => {
    activeRun.current = 0;
    setRunning(false);
  };

  const showHistory = () => {
    setReview(null);
    setHistoryShown(true);
  };

  const closeHistory = () => setHistoryShown(false);

  const openEntry = (record: DevEditRecord) => {
    discussion.reset();
    setReview({ record, fresh: false });
  };

  const backToHistory = () => setReview(null);

  /** What closing the dialog forgets; the scope, the history and the last cost stay. */
  const resetOnClose = () => {
    setReview(null);
    setHistoryShown(false);
    discussion.reset();
    discussion.setInput("");
    setElapsed(0);
  };

  return {
    scope,
    setScope,
    running,
    elapsed,
    review,
    historyShown,
    history,
    lastCost,
    discussion,
    start: () => void start(),
    stop,
    showHistory,
    closeHistory,
    openEntry,
    backToHistory,
    resetOnClose,
  };
}

export type DevEditSession = ReturnType<typeof useDevEditSession>;
