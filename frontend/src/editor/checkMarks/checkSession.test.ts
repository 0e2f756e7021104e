// SPDX-License-Identifier: MIT
import { createEmptyHistoryState, registerHistory } from "@lexical/history";
import { $getSelection, $isRangeSelection, $isTextNode, UNDO_COMMAND, type LexicalEditor } from "lexical";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { CheckError } from "@/records/findings";

import { $p, $run, headlessEditor, setDocument, type Inline } from "../../../tests/helpers/documents";
import { FakeSpellWorker } from "../../../tests/helpers/fakeSpellWorker";
import { $flatText, flatOffsetOf, flatPointAt } from "../flatText/flatText";
import { $writeStoredText } from "../markdown/manuscriptMarkdown";
import { CHECK_DEBOUNCE_MS, CheckSession, type CheckSettings } from "./checkSession";
import { markKind } from "./markLayer";
import { ignoreKey } from "./shownFindings";

const SETTINGS: CheckSettings = {
  locale: "en-US",
  spellCheckEnabled: true,
  grammarCheckEnabled: true,
  advancedGrammarEnabled: false,
  spellCheckItalics: false,
  options: {},
};

/** Every finding of `word` in `text` as a spelling finding. */
function misspelled(text: string, word: string): CheckError[] {
  const found: CheckError[] = [];
  for (let at = text.indexOf(word); at !== -1; at = text.indexOf(word, at + 1)) {
    found.push({ type: "spelling", word, start: at, end: at + word.length, suggestions: ["the"] });
  }
  return found;
}

function grammar(text: string, flagged: string, ruleId = "passive-voice"): CheckError {
  const start = text.indexOf(flagged);
  return { type: "grammar", text: flagged, start, end: start + flagged.length, suggestions: [], ruleId };
}

const textOf = (editor: LexicalEditor) => editor.getEditorState().read(() => $flatText().text);

/** The marks of the session started last: the text each covers now and its kind. */
function marksOf(editor: LexicalEditor): { text: string; type: string }[] {
  const text = textOf(editor);
  return (sessions.at(-1)?.marks ?? []).map((mark) => ({
    text: text.slice(mark.start, mark.end),
    type: markKind(mark.finding),
  }));
}

/** Puts a collapsed caret at a flat offset. */
function placeCaret(editor: LexicalEditor, offset: number): void {
  editor.update(
    () => {
      const point = flatPointAt($flatText(), offset);
      point?.node.select(point.offset, point.offset);
    },
    { discrete: true },
  );
}

/** The collapsed caret's flat offset. */
function caretOffset(editor: LexicalEditor): number | null {
  return editor.getEditorState().read(() => {
    const selection = $getSelection();
    if (!$isRangeSelection(selection) || !selection.isCollapsed()) return null;
    const node = selection.anchor.getNode();
    return $isTextNode(node) ? flatOffsetOf($flatText(), node, selection.anchor.offset) : null;
  });
}

function typeAtCaret(editor: LexicalEditor, text: string): void {
  editor.update(
    () => {
      const selection = $getSelection();
      if ($isRangeSelection(selection)) selection.insertText(text);
    },
    { discrete: true },
  );
}

let worker: FakeSpellWorker;
let published: CheckError[][];
let sessions: CheckSession[];

beforeEach(() => {
  vi.useFakeTimers();
  worker = new FakeSpellWorker();
  published = [];
  sessions = [];
});

afterEach(() => {
  sessions.forEach((session) => session.dispose());
  vi.useRealTimers();
});

function start(
  editor: LexicalEditor,
  settings: CheckSettings = SETTINGS,
  lints?: () => Promise<CheckError[]>,
) {
  const session = new CheckSession(editor, settings, {
    worker,
    publish: (errors) => published.push(errors),
    ...(lints && { lints }),
  });
  sessions.push(session);
  return session;
}

/** An editor holding one paragraph per entry: a plain text, or the runs a builder makes. */
function editorWith(...paragraphs: (string | (() => Inline[]))[]): LexicalEditor {
  const editor = headlessEditor();
  setDocument(editor, () =>
    paragraphs.map((content) => (typeof content === "string" ? $p(content) : $p(...content()))),
  );
  return editor;
}

/** Answers the latest check with `findings` (by default: every "teh") and lets the answer settle. */
async function answerLatest(findings?: (text: string) => CheckError[]): Promise<void> {
  const { id, text } = worker.check();
  worker.answer({ id, errors: findings ? findings(text) : misspelled(text, "teh") });
  await vi.advanceTimersByTimeAsync(0);
}

describe("checking marks", () => {
  it("checks at once on start, marks the answer and publishes it", async () => {
    const editor = editorWith("I saw teh cat.");
    start(editor);
    expect(worker.check()).toMatchObject({ id: 1, kind: "check", text: "I saw teh cat.", locale: "en-US" });
    await answerLatest();
    expect(marksOf(editor)).toEqual([{ text: "teh", type: "spelling" }]);
    expect(published.at(-1)).toEqual(misspelled("I saw teh cat.", "teh"));
    expect(textOf(editor)).toBe("I saw teh cat.");
  });

  it.each([
    ["between two of its letters", 8, []],
    ["right after its last letter", 9, [{ text: "teh", type: "spelling" }]],
    ["elsewhere", 0, [{ text: "teh", type: "spelling" }]],
  ])("with the caret %s the word is marked accordingly", async (_, caret, marks) => {
    const editor = editorWith("I saw teh cat.");
    placeCaret(editor, caret);
    start(editor);
    await answerLatest();
    expect(marksOf(editor)).toEqual(marks);
    expect(caretOffset(editor)).toBe(caret);
  });

  it("leaves italic spelling unmarked unless italics are checked; grammar on italics is marked", async () => {
    const findings = (text: string) => [...misspelled(text, "Zorbly"), grammar(text, "was seen")];
    const editor = editorWith(() => [$run("Zorbly", "italic"), " ", $run("was seen", "italic"), "."]);
    start(editor);
    await answerLatest(findings);
    expect(marksOf(editor)).toEqual([{ text: "was seen", type: "grammar" }]);

    start(
      editorWith(() => [$run("Zorbly", "italic"), " was seen."]),
      { ...SETTINGS, spellCheckItalics: true },
    );
    await answerLatest((text) => misspelled(text, "Zorbly"));
    expect(published.at(-1)?.map((finding) => finding.word)).toEqual(["Zorbly"]);
  });

  it("after Ignore on one occurrence still marks the same finding in other surroundings", async () => {
    const editor = editorWith("First teh morning came.", "Much later teh evening fell.");
    const session = start(editor);
    await answerLatest();
    const text = textOf(editor);
    const [first] = misspelled(text, "teh");
    session.ignore(ignoreKey(first as CheckError, text), session.marks[0]?.id ?? 0);
    expect(marksOf(editor)).toHaveLength(1);

    session.configure({ ...SETTINGS, options: { names: [] } });
    await answerLatest();
    expect(marksOf(editor)).toEqual([{ text: "teh", type: "spelling" }]);
    expect(published.at(-1)?.map((finding) => finding.start)).toEqual([text.lastIndexOf("teh")]);
  });

  it("counts the Ignores of a rule", async () => {
    const editor = editorWith("It was seen. It was seen again. It was seen once more.");
    const session = start(editor);
    await answerLatest((text) => [grammar(text, "was seen")]);
    for (const round of [1, 2, 3]) session.ignore(`key-${round}`, 0, "passive-voice");
    expect(session.ignoreCount("passive-voice")).toBe(3);
    expect(session.ignoreCount("other-rule")).toBe(0);
  });

  it("Ignore all drops every spelling finding of the word, whatever its case, and checks again at once", async () => {
    const editor = editorWith("Teh end of teh day.");
    const session = start(editor);
    await answerLatest((text) => [...misspelled(text, "Teh"), ...misspelled(text, "teh")]);
    expect(marksOf(editor)).toHaveLength(2);
    session.ignoreAll("teh");
    expect(worker.check().id).toBe(2);
    await answerLatest((text) => [...misspelled(text, "Teh"), ...misspelled(text, "teh")]);
    expect(marksOf(editor)).toEqual([]);
    expect(published.at(-1)).toEqual([]);
  });

  it("with both checks off removes every mark, publishes nothing found and ignores a late answer", async () => {
    const editor = editorWith("I saw teh cat.");
    const session = start(editor);
    await answerLatest();
    session.configure({ ...SETTINGS, options: {} });
    const pending = worker.check();
    session.configure({ ...SETTINGS, spellCheckEnabled: false, grammarCheckEnabled: false });
    expect(marksOf(editor)).toEqual([]);
    expect(published.at(-1)).toEqual([]);
    worker.answer({ id: pending.id, errors: misspelled(pending.text, "teh") });
    await vi.advanceTimersByTimeAsync(CHECK_DEBOUNCE_MS);
    expect(marksOf(editor)).toEqual([]);
  });

  it("applies only the latest check's answer, whatever order answers come in", async () => {
    const editor = editorWith("I saw teh cat.");
    const session = start(editor);
    const first = worker.check();
    session.configure({ ...SETTINGS, options: { names: ["Anna"] } });
    const second = worker.check();
    worker.answer({ id: second.id, errors: misspelled(second.text, "teh") });
    worker.answer({ id: first.id, errors: misspelled(first.text, "cat") });
    await vi.advanceTimersByTimeAsync(0);
    expect(marksOf(editor)).toEqual([{ text: "teh", type: "spelling" }]);
    expect(published).toEqual([misspelled(second.text, "teh")]);
  });

  it("drops a merged answer when a newer check was asked for while the lints ran", async () => {
    let resolveLints: (lints: CheckError[]) => void = () => undefined;
    const lints = () => new Promise<CheckError[]>((resolve) => (resolveLints = resolve));
    const editor = editorWith("It was seen by teh cat.");
    const session = start(editor, { ...SETTINGS, advancedGrammarEnabled: true }, lints);
    const first = worker.check();
    worker.answer({ id: first.id, errors: misspelled(first.text, "teh") });
    const firstLints = resolveLints;
    session.configure({ ...SETTINGS, advancedGrammarEnabled: true, options: { names: [] } });
    firstLints([grammar(first.text, "was seen")]);
    await vi.advanceTimersByTimeAsync(0);
    expect(published).toEqual([]);

    const second = worker.check();
    worker.answer({ id: second.id, errors: misspelled(second.text, "teh") });
    resolveLints([grammar(second.text, "was seen")]);
    await vi.advanceTimersByTimeAsync(0);
    expect(marksOf(editor)).toEqual([
      { text: "was seen", type: "grammar" },
      { text: "teh", type: "spelling" },
    ]);
  });

  it("applies no marks when the text changed before the answer came", async () => {
    const editor = editorWith("I saw teh cat.");
    start(editor);
    const check = worker.check();
    placeCaret(editor, 0);
    typeAtCaret(editor, "Then ");
    worker.answer({ id: check.id, errors: misspelled(check.text, "teh") });
    await vi.advanceTimersByTimeAsync(0);
    expect(marksOf(editor)).toEqual([]);
  });

  it("checks typing after a pause of 500 ms; moving the caret schedules nothing", async () => {
    const editor = editorWith("I saw");
    start(editor);
    placeCaret(editor, 5);
    expect(worker.posted).toHaveLength(1);
    typeAtCaret(editor, " teh");
    await vi.advanceTimersByTimeAsync(CHECK_DEBOUNCE_MS - 1);
    typeAtCaret(editor, " cat");
    await vi.advanceTimersByTimeAsync(CHECK_DEBOUNCE_MS - 1);
    expect(worker.posted).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(worker.check()).toMatchObject({ id: 2, text: "I saw teh cat" });
    await answerLatest();
    placeCaret(editor, 2);
    await vi.advanceTimersByTimeAsync(CHECK_DEBOUNCE_MS * 2);
    expect(worker.posted).toHaveLength(2);
  });

  it("publishes an empty list for a blank chapter without asking the worker", () => {
    start(editorWith("   "));
    expect(worker.posted).toEqual([]);
    expect(published).toEqual([[]]);
  });

  it("makes the writer's edit, never a marking, the step that undo takes back", async () => {
    const editor = headlessEditor();
    registerHistory(editor, createEmptyHistoryState(), 0);
    setDocument(editor, () => [$p("I saw")]);
    start(editor);
    placeCaret(editor, 5);
    typeAtCaret(editor, " teh cat");
    await vi.advanceTimersByTimeAsync(CHECK_DEBOUNCE_MS);
    await answerLatest();
    expect(marksOf(editor)).toHaveLength(1);
    editor.dispatchCommand(UNDO_COMMAND, undefined);
    await vi.advanceTimersByTimeAsync(0);
    expect(textOf(editor)).toBe("I saw");
  });

  it("turns a mark whose characters are edited back into plain text, the caret staying put", async () => {
    const editor = editorWith("I saw teh cat.");
    start(editor);
    await answerLatest();
    placeCaret(editor, 7);
    typeAtCaret(editor, "x");
    expect(marksOf(editor)).toEqual([]);
    expect(textOf(editor)).toBe("I saw txeh cat.");
    typeAtCaret(editor, "y");
    expect(textOf(editor)).toBe("I saw txyeh cat.");
  });

  it("moves marks with typing before them until the next check", async () => {
    const editor = editorWith("I saw teh cat.", "And teh dog.");
    start(editor);
    await answerLatest();
    placeCaret(editor, 0);
    typeAtCaret(editor, "Then ");
    expect(marksOf(editor)).toEqual([
      { text: "teh", type: "spelling" },
      { text: "teh", type: "spelling" },
    ]);
    expect(sessions[0]?.marks.map((mark) => mark.start)).toEqual([11, 25]);
  });

  it("never changes the document: no update, no node, no stored character", async () => {
    const editor = editorWith(() => [
      $run("A bold teh", "bold"),
      $run(" word", "bold"),
      " and ",
      $run("code teh", "code"),
      " and *teh_ end.",
    ]);
    const before = editor.getEditorState();
    const stored = before.read($writeStoredText);
    const updates = vi.fn();
    editor.registerUpdateListener(updates);
    start(editor);
    await answerLatest();
    expect(marksOf(editor)).toHaveLength(3);
    expect(updates).not.toHaveBeenCalled();
    expect(editor.getEditorState()).toBe(before);
    expect(editor.getEditorState().read($writeStoredText)).toBe(stored);
  });

  it("answers waiting suggestions: the worker's list, an empty one on a failure or when the session ends", async () => {
    const editor = editorWith("I saw teh cat.");
    const session = start(editor);
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const answered = session.suggest("teh");
    const failed = session.suggest("wich");
    const cut = session.suggest("recieve");
    const [, answeredId, failedId] = worker.posted.map((message) => message.id);
    worker.answer({ id: answeredId as number, suggestions: ["the", "tech"] });
    worker.answer({ id: failedId as number, error: "dictionary gone" });
    session.dispose();
    expect(await answered).toEqual(["the", "tech"]);
    expect(await failed).toEqual([]);
    expect(await cut).toEqual([]);
    expect(errors).toHaveBeenCalledWith("Spell check worker failed:", "dictionary gone");
    expect(worker.terminated).toBe(true);
    expect(published.at(-1)).toEqual([]);
    errors.mockRestore();
  });
});
