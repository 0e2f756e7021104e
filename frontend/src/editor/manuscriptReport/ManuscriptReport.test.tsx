// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import type { ManuscriptText } from "@/api/records";
import "@/i18n";
import { usePreferencesStore } from "@/stores/preferencesStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { FakeSpellWorker } from "../../../tests/helpers/fakeSpellWorker";
import { aProject } from "../../../tests/helpers/records";
import type { ReportJump } from "./jumps";
import { ManuscriptReport } from "./ManuscriptReport";

const TEXTS: ManuscriptText[] = [
  { chapterId: "c1", sceneId: null, title: "Harbour", text: "The teh boat. Teh tide, and teh  gray sea." },
  { chapterId: "c1", sceneId: "s1", title: "Quay", text: "A grey gull on the grey quay." },
];

const GRAY_LINT = {
  start: 33,
  end: 37,
  text: "gray",
  message: "Use `grey` in British English",
  suggestions: ["grey"],
  ruleId: "Regional",
  kind: "Grammar",
};

let bridge: FakeBridge;
let workers: FakeSpellWorker[];
let jumps: ReportJump[];
let texts: () => unknown;

function startWorker(): FakeSpellWorker {
  const worker = new FakeSpellWorker();
  workers.push(worker);
  return worker;
}

function show(open = true) {
  return render(
    <ManuscriptReport
      open={open}
      onClose={() => undefined}
      onJump={(jump) => jumps.push(jump)}
      startWorker={startWorker}
    />,
  );
}

/** The run's `index`th worker; fails when there is none. */
function worker(index: number): FakeSpellWorker {
  const started = workers[index];
  if (!started) throw new Error(`no worker ${index} was started`);
  return started;
}

/** Answers the latest check of the `index`th worker with spelling findings of "teh". */
function answerTeh(index: number) {
  const { id, text } = worker(index).check();
  const errors = Array.from(text.matchAll(/teh/gi), (match) => ({
    type: "spelling" as const,
    word: match[0],
    start: match.index,
    end: match.index + 3,
    suggestions: ["the", "ten", "tea", "tee"],
  }));
  act(() => worker(index).answer({ id, errors }));
}

/** Waits until the run's `index`th worker has had `count` messages. */
async function posted(index: number, count: number) {
  await waitFor(() => expect(workers[index]?.posted).toHaveLength(count));
}

beforeEach(() => {
  workers = [];
  jumps = [];
  texts = () => TEXTS;
  bridge = installFakeBridge((cmd, args) => {
    if (cmd === "get_manuscript_texts") return texts();
    if (cmd === "vesker_check") return String(args.text).includes("gray") ? [GRAY_LINT] : [];
    return [];
  });
  useProjectStore.setState({ currentProject: aProject({ id: "p1", path: "/books/novel" }) });
  usePreferencesStore.setState({
    spellCheckEnabled: true,
    grammarCheckEnabled: true,
    advancedGrammarEnabled: false,
  });
});

afterEach(() => bridge.uninstall());

describe("the manuscript report", () => {
  it("checks every document in turn and jumps to a finding's occurrence among its case-insensitive matches", async () => {
    show();
    await screen.findByText("Checking 0 of 2…");
    await posted(0, 1);
    answerTeh(0);
    await screen.findByText("Checking 1 of 2…");
    await posted(0, 2);
    expect(workers[0]?.check().text).toBe(TEXTS[1]?.text);
    act(() => worker(0).answer({ id: worker(0).check().id, error: "lost" }));
    await screen.findByText("3 issues across 2 chapters and scenes.");
    expect(workers[0]?.terminated).toBe(true);
    const rows = screen.getAllByTestId("report-finding");
    expect(rows.map((row) => row.textContent)).toEqual([
      "The teh boat. Teh tide, and teh gray sea.Spelling → the, ten, tea",
      "The teh boat. Teh tide, and teh gray sea.Spelling → the, ten, tea",
      "The teh boat. Teh tide, and teh gray sea.Spelling → the, ten, tea",
    ]);
    fireEvent.click(rows[2] as HTMLElement);
    expect(jumps).toEqual([{ chapterId: "c1", sceneId: null, query: "teh", occurrence: 2 }]);
  });

  it("with both checks off shows only the settings message, while consistency and style still work", async () => {
    usePreferencesStore.setState({ spellCheckEnabled: false, grammarCheckEnabled: false });
    show();
    await screen.findByText("Spelling and grammar checking are both turned off in Settings.");
    expect(workers).toEqual([]);
    fireEvent.click(screen.getByRole("tab", { name: "Consistency" }));
    const issue = await screen.findByTestId("consistency-issue");
    expect(issue.textContent).toContain("\u201cgrey\u201d×2");
    fireEvent.click(within(issue).getByRole("button", { name: "Quay" }));
    expect(jumps).toEqual([{ chapterId: "c1", sceneId: "s1", query: "grey", occurrence: 0 }]);
    fireEvent.click(screen.getByRole("tab", { name: "Style insights" }));
    expect(await screen.findAllByTestId("style-metric")).toHaveLength(7);
  });

  it("shows a failed read in place of the tabs' content", async () => {
    texts = () => {
      throw new Error("cannot read chapters/c1.md");
    };
    show();
    expect((await screen.findByRole("alert")).textContent).toBe("cannot read chapters/c1.md");
    expect(workers).toEqual([]);
  });

  it("merges the offline lints asked for before each worker check, counting spelling only while it is on", async () => {
    usePreferencesStore.setState({ spellCheckEnabled: false, advancedGrammarEnabled: true, locale: "en-GB" });
    show();
    await posted(0, 1);
    expect(bridge.calls.map((call) => call.cmd)).toContain("vesker_check");
    answerTeh(0);
    await posted(0, 2);
    answerTeh(0);
    await screen.findByText("1 issue across 2 chapters and scenes.");
    expect(screen.getByTestId("report-finding").textContent).toBe(
      "The teh boat. Teh tide, and teh gray sea.Use \u201cgrey\u201d in British English → grey",
    );
  });

  it("stops a run when the dialog closes and starts a new one on Re-check and on reopening", async () => {
    const view = show();
    await posted(0, 1);
    const recheck = screen.getByRole("button", { name: "Re-check" });
    expect(recheck).toHaveProperty("disabled", true);
    view.rerender(
      <ManuscriptReport
        open={false}
        onClose={() => undefined}
        onJump={() => undefined}
        startWorker={startWorker}
      />,
    );
    expect(workers[0]?.terminated).toBe(true);
    answerTeh(0);

    show();
    await posted(1, 1);
    answerTeh(1);
    await posted(1, 2);
    answerTeh(1);
    await screen.findByText("3 issues across 2 chapters and scenes.");
    expect(workers[0]?.posted).toHaveLength(1);

    fireEvent.click(screen.getByRole("button", { name: "Re-check" }));
    await posted(2, 1);
    expect(workers[1]?.terminated).toBe(true);
    expect(bridge.calls.filter((call) => call.cmd === "get_manuscript_texts")).toHaveLength(3);
  });
});
