// SPDX-License-Identifier: MIT
// The whole manuscript's spelling and grammar check: the texts of every chapter and scene read afresh, then
// each sent in turn to a spelling worker of the run's own, with the offline grammar lints merged in. Only
// the newest run goes on; every step checks that it still is, and an abandoned run's worker is ended.

import { CommandApi } from "@/api/commandApi";
import { errorText } from "@/api/errors";
import type { ManuscriptText } from "@/api/records";
import { withLocalLints } from "@/checking/localLints";
import type { CheckError } from "@/records/findings";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";

import type { CheckSettings, CheckWorker } from "../checkMarks/checkSession";

export interface DocumentProblems {
  /** Index into the documents. */
  document: number;
  findings: CheckError[];
}

/** What the report shows of the check. */
export interface ProblemsView {
  /** Null until the texts arrive. */
  documents: ManuscriptText[] | null;
  /** A failed read of the manuscript. */
  readError: string | null;
  /** A spelling worker that could not be started. */
  workerError: string | null;
  /** Spelling and grammar checking are both off: the texts are read, nothing is checked. */
  checksOff: boolean;
  running: boolean;
  /** Documents checked of all; null when no check is under way. */
  progress: { done: number; total: number } | null;
  /** The documents with findings, in order. */
  problems: DocumentProblems[];
}

export const NO_PROBLEMS_VIEW: ProblemsView = {
  documents: null,
  readError: null,
  workerError: null,
  checksOff: false,
  running: false,
  progress: null,
  problems: [],
};

export interface ProblemsCheckDeps {
  /** The checking inputs at the start of a run. */
  settings: () => CheckSettings;
  startWorker: () => CheckWorker;
  /** Receives the view after every step of the current run. */
  show: (view: ProblemsView) => void;
}

/** One run's worker: a check per text, each answer matched to its request by id. */
class RunWorker {
  readonly #worker: CheckWorker;
  readonly #waiting = new Map<number, (errors: CheckError[]) => void>();
  #lastId = 0;

  constructor(worker: CheckWorker) {
    this.#worker = worker;
    worker.onmessage = ({ data }) => {
      const resolve = this.#waiting.get(data.id);
      this.#waiting.delete(data.id);
      resolve?.("errors" in data ? data.errors : []);
    };
  }

  /** The worker's findings in `text`; none for an answer without them or when the worker is ended first. */
  check(text: string, settings: CheckSettings): Promise<CheckError[]> {
    const id = (this.#lastId += 1);
    return new Promise((resolve) => {
      this.#waiting.set(id, resolve);
      this.#worker.postMessage({
        kind: "check",
        id,
        text,
        locale: settings.locale,
        options: settings.options,
      });
    });
  }

  terminate(): void {
    this.#worker.terminate();
    for (const resolve of this.#waiting.values()) resolve([]);
    this.#waiting.clear();
  }
}

/** The findings that count: spelling while spelling checking is on, the others while grammar checking is. */
function countedFindings(findings: readonly CheckError[], settings: CheckSettings): CheckError[] {
  return findings.filter((finding) =>
    finding.type === "spelling" ? settings.spellCheckEnabled : settings.grammarCheckEnabled,
  );
}

export class ManuscriptProblemsCheck {
  readonly #deps: ProblemsCheckDeps;
  #run = 0;
  #worker: RunWorker | null = null;

  constructor(deps: ProblemsCheckDeps) {
    this.#deps = deps;
  }

  /** Starts a new run over the open project's manuscript; without an open project nothing happens. */
  async start(): Promise<void> {
    const project = useProjectStore.getState().currentProject;
    if (!project) return;
    this.stop();
    const run = this.#run;
    const current = () => run === this.#run;
    let view: ProblemsView = { ...NO_PROBLEMS_VIEW, running: true };
    const show = (change: Partial<ProblemsView>) => {
      view = { ...view, ...change };
      if (current()) this.#deps.show(view);
    };
    show({});
    let documents: ManuscriptText[];
    try {
      await useEditorStore.getState().flushPendingSave();
      documents = await CommandApi.getManuscriptTexts(project.id, project.path);
    } catch (error) {
      show({ readError: errorText(error), running: false });
      return;
    }
    if (!current()) return;
    const settings = this.#deps.settings();
    if (!settings.spellCheckEnabled && !settings.grammarCheckEnabled) {
      show({ documents, checksOff: true, running: false });
      return;
    }
    show({ documents, progress: { done: 0, total: documents.length } });
    await this.#checkAll(documents, settings, current, show);
  }

  /** Abandons the current run and ends its worker. */
  stop(): void {
    this.#run += 1;
    this.#worker?.terminate();
    this.#worker = null;
  }

  async #checkAll(
    documents: readonly ManuscriptText[],
    settings: CheckSettings,
    current: () => boolean,
    show: (change: Partial<ProblemsView>) => void,
  ): Promise<void> {
    let worker: RunWorker;
    try {
      worker = new RunWorker(this.#deps.startWorker());
    } catch (error) {
      console.error("Spell check worker failed:", error);
      show({ workerError: errorText(error), running: false, progress: null });
      return;
    }
    this.#worker = worker;
    const problems: DocumentProblems[] = [];
    try {
      for (const [index, document] of documents.entries()) {
        const { text } = document;
        const found = await withLocalLints(
          () => worker.check(text, settings),
          text,
          settings,
          settings.options,
        );
        if (!current()) return;
        const findings = countedFindings(found, settings);
        if (findings.length > 0) problems.push({ document: index, findings });
        show({ problems: [...problems], progress: { done: index + 1, total: documents.length } });
      }
    } finally {
      worker.terminate();
      if (this.#worker === worker) this.#worker = null;
      show({ progress: null, running: false });
    }
  }
}
