// SPDX-License-Identifier: MIT
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";

import { HistoryPlugin } from "@lexical/react/LexicalHistoryPlugin";
import { LexicalComposer } from "@lexical/react/LexicalComposer";
import { ContentEditable } from "@lexical/react/LexicalContentEditable";
import { LexicalErrorBoundary } from "@lexical/react/LexicalErrorBoundary";
import { RichTextPlugin } from "@lexical/react/LexicalRichTextPlugin";
import { act, render, waitFor } from "@testing-library/react";
import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  $getSelection,
  $isRangeSelection,
  UNDO_COMMAND,
  type LexicalEditor,
} from "lexical";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";
import "@/i18n";
import { useChatStore } from "@/stores/chatStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { aChapter, aProject } from "../../../tests/helpers/records";
import { EDITOR_NAMESPACE, EDITOR_NODES } from "../editorNodes";
import { ManuscriptMarkdown } from "../markdown/manuscriptMarkdown";
import { KeysPlugin } from "../plugins/KeysPlugin";
import { AutocompletePlugin } from "./AutocompletePlugin";
import {
  DEFAULT_AUTOCOMPLETE_SETTINGS,
  useAutocompleteSettings,
  type AutocompleteMode,
} from "./autocompleteSettings";
import { NameCompletionPlugin } from "./NameCompletionPlugin";

const TWENTY = "The rain kept on. So";
const TEXT = "The rain kept on all night. She opened the door";

/** The answers the command gives, in call order; each waits for its `release` when one is set. */
interface CommandAnswer {
  answer: unknown;
  release?: Promise<unknown>;
}
let answers: CommandAnswer[];
let bridge: FakeBridge;

/** What the streaming service sends to the next request: byte pieces, or a status before any text. */
let stream: { status: number; pieces: Uint8Array[] };
const streamed: { authorization: string | undefined; body: Record<string, unknown> }[] = [];
let server: Server;

const encode = (text: string) => new TextEncoder().encode(text);
const dataLine = (piece: unknown) => `data: ${JSON.stringify(piece)}\n\n`;

beforeAll(async () => {
  server = createServer((request, response) => {
    let body = "";
    request.on("data", (chunk: Buffer) => (body += chunk.toString()));
    request.on("end", () => {
      streamed.push({
        authorization: request.headers.authorization,
        body: JSON.parse(body) as Record<string, unknown>,
      });
      if (stream.status !== 200) {
        response.writeHead(stream.status, { "Content-Type": "application/json" }).end('{"error":"boom"}');
        return;
      }
      response.writeHead(200, { "Content-Type": "text/event-stream" });
      const pieces = [...stream.pieces];
      const next = () => {
        const piece = pieces.shift();
        if (!piece) return void response.end();
        response.write(piece);
        setTimeout(next, 5);
      };
      next();
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  (globalThis as { __VORLITH_SERVICE_URL__?: string }).__VORLITH_SERVICE_URL__ =
    `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(async () => {
  delete (globalThis as { __VORLITH_SERVICE_URL__?: string }).__VORLITH_SERVICE_URL__;
  await new Promise((resolve) => server.close(resolve));
});

// jsdom lays nothing out: ranges have no boxes.
Range.prototype.getBoundingClientRect ??= () => new DOMRect();
Range.prototype.getClientRects ??= () => [] as unknown as DOMRectList;

let editor: LexicalEditor;

function Capture() {
  return null;
}

function Harness({ names }: { names: string[] }) {
  return (
    <LexicalComposer
      initialConfig={{
        namespace: EDITOR_NAMESPACE,
        nodes: EDITOR_NODES,
        onError: (error) => {
          throw error;
        },
      }}
    >
      <RichTextPlugin
        contentEditable={<ContentEditable className="editor-input" />}
        ErrorBoundary={LexicalErrorBoundary}
      />
      <HistoryPlugin />
      <KeysPlugin />
      <AutocompletePlugin />
      {names.length > 0 && <NameCompletionPlugin names={names} />}
      <Capture />
    </LexicalComposer>
  );
}

async function mount(mode: AutocompleteMode, text: string, names: string[] = []) {
  useAutocompleteSettings.setState({ ...DEFAULT_AUTOCOMPLETE_SETTINGS, mode });
  render(<Harness names={names} />);
  const root = document.querySelector(".editor-input") as HTMLElement & { __lexicalEditor?: LexicalEditor };
  await waitFor(() => expect(root.__lexicalEditor).toBeDefined());
  editor = root.__lexicalEditor as LexicalEditor;
  act(() => {
    editor.update(
      () => {
        const paragraph = $createParagraphNode().append($createTextNode(text));
        $getRoot().clear().append(paragraph);
        paragraph.selectEnd();
      },
      { discrete: true },
    );
  });
  await act(async () => {
    input().focus();
    pageCaretAtEnd();
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

/** jsdom moves no caret of its own: the page's selection goes where the editor's is, as a browser's would. */
function pageCaretAtEnd() {
  const run = input().querySelector("p span")?.firstChild;
  if (run) document.getSelection()?.collapse(run, run.textContent?.length ?? 0);
}

const input = () => document.querySelector(".editor-input") as HTMLElement;

/** Presses a key in the writing area; answers whether the press was taken (its default prevented). */
function press(key: string, modifiers: KeyboardEventInit = {}): boolean {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...modifiers });
  act(() => void input().dispatchEvent(event));
  return event.defaultPrevented;
}

const trigger = () => press("l", { ctrlKey: true });
const text = () => editor.getEditorState().read(() => $getRoot().getTextContent());
const ghost = () => document.querySelector("[data-inline-suggestion]")?.textContent ?? null;
const autocompleteCalls = () => bridge.calls.filter((call) => call.cmd === "get_autocomplete_suggestions");

function type(characters: string) {
  act(() => {
    editor.update(
      () => {
        const selection = $getSelection();
        if ($isRangeSelection(selection)) selection.insertText(characters);
      },
      { discrete: true },
    );
  });
}

beforeEach(() => {
  answers = [];
  streamed.length = 0;
  stream = { status: 200, pieces: [] };
  bridge = installFakeBridge(async (cmd) => {
    if (cmd !== "get_autocomplete_suggestions") return null;
    const next = answers.shift() ?? { answer: { suggestions: [] } };
    await next.release;
    return next.answer;
  });
  useSessionStore.setState({
    user: { id: "u", email: "w@example.com", name: null, isAdmin: false },
    token: "tok-1",
    loading: false,
  });
  useProjectStore.setState({
    currentProject: aProject(),
    chapters: [aChapter({ id: "c1", title: "The Quay" })],
    activeChapterId: "c1",
  });
  useChatStore.setState({ storyBible: "Mara, a courier.", authorBlueprint: null, selectedModel: "model-x" });
});

afterEach(() => {
  bridge.uninstall();
});

describe("AI autocompletion", () => {
  it("asks nothing below 20 characters, without a chapter, signed out or when off", async () => {
    await mount("full", TWENTY.slice(0, 19) + "   ");
    trigger();
    useProjectStore.setState({ activeChapterId: null });
    act(() => {
      editor.update(() => $getSelection()?.insertText(" more words"), { discrete: true });
    });
    trigger();
    useProjectStore.setState({ activeChapterId: "c1" });
    act(() => useSessionStore.setState({ user: null, token: null }));
    expect(trigger()).toBe(false);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(autocompleteCalls()).toEqual([]);
  });

  it("sends the context, title, model and prompt for 20 characters", async () => {
    await mount("full", TWENTY);
    expect(trigger()).toBe(true);
    await waitFor(() => expect(autocompleteCalls()).toHaveLength(1));
    const args = autocompleteCalls()[0]?.args;
    expect(args).toMatchObject({
      projectId: "p1",
      chapterTitle: "The Quay",
      contextText: TWENTY,
      model: "model-x",
      userToken: "tok-1",
    });
    expect(String(args?.systemPrompt)).toContain("\n\nSTORY BIBLE:\nMara, a courier.\n\n");
    expect(String(args?.systemPrompt)).toMatch(/^You are an AI writing assistant helping/);
  });

  it("shows the full mode's first suggestion, cleaned, as ghost text that adds nothing to the text", async () => {
    answers.push({
      answer: { suggestions: [{ text: "She opened the door. Wind came in." }, { text: "Other." }] },
    });
    await mount("full", TEXT);
    trigger();
    await waitFor(() => expect(ghost()).toBe("Wind came in."));
    expect(text()).toBe(TEXT);
    expect(ManuscriptMarkdown.writeStoredText(editor)).toBe(`${TEXT}\n\n`);
    expect(document.querySelector("[data-autocomplete-badge=showing]")?.textContent).toBe(
      "Tab to accept · Esc to dismiss",
    );
  });

  it("takes the ghost text with Tab as one undo step", async () => {
    answers.push({ answer: { suggestions: [{ text: "Wind came in.\n\nIt was cold." }] } });
    await mount("full", TEXT);
    trigger();
    await waitFor(() => expect(ghost()).not.toBeNull());
    expect(press("Tab")).toBe(true);
    expect(ghost()).toBeNull();
    expect(text()).toBe(`${TEXT}Wind came in.\n\nIt was cold.`);
    act(() => void editor.dispatchCommand(UNDO_COMMAND, undefined));
    await waitFor(() => expect(text()).toBe(TEXT));
    await waitFor(() => expect(ghost()).toBeNull());
  });

  it("drops the ghost text on Escape and on typing", async () => {
    answers.push(
      { answer: { suggestions: [{ text: "Wind." }] } },
      { answer: { suggestions: [{ text: "Rain." }] } },
    );
    await mount("full", TEXT);
    trigger();
    await waitFor(() => expect(ghost()).toBe("Wind."));
    expect(press("Escape")).toBe(true);
    await waitFor(() => expect(ghost()).toBeNull());
    trigger();
    await waitFor(() => expect(ghost()).toBe("Rain."));
    type("s");
    await waitFor(() => expect(ghost()).toBeNull());
    expect(text()).toBe(`${TEXT}s`);
  });

  it("keeps only the newest request's answer", async () => {
    let releaseSlow: () => void = () => undefined;
    const slow = new Promise<undefined>((resolve) => (releaseSlow = () => resolve(undefined)));
    answers.push(
      { answer: { suggestions: [{ text: "Stale." }] }, release: slow },
      { answer: { suggestions: [{ text: "Fresh." }] } },
    );
    await mount("full", TEXT);
    trigger();
    trigger();
    await waitFor(() => expect(ghost()).toBe("Fresh."));
    act(() => releaseSlow());
    await new Promise((resolve) => setTimeout(resolve, 30));
    expect(ghost()).toBe("Fresh.");
    expect(document.querySelectorAll("[data-inline-suggestion]")).toHaveLength(1);
  });

  it("lets the minimal mode's list be chosen with the arrows and inserted with Tab", async () => {
    answers.push({
      answer: {
        suggestions: [
          { text: "First.", reasoning: "calm" },
          { text: "  " },
          { text: "Second." },
          { text: "Third." },
        ],
      },
    });
    await mount("minimal", TEXT);
    trigger();
    await waitFor(() => expect(document.querySelector("[data-suggestion-list]")).not.toBeNull());
    const list = () => document.querySelector("[data-suggestion-list]");
    expect(list()?.textContent).toContain("1/3");
    expect(list()?.textContent).toContain("calm");
    press("ArrowUp");
    expect(list()?.textContent).toContain("1/3");
    press("ArrowDown");
    press("ArrowDown");
    press("ArrowDown");
    expect(list()?.textContent).toContain("3/3");
    press("ArrowUp");
    expect(press("Tab")).toBe(true);
    expect(list()).toBeNull();
    await waitFor(() => expect(text()).toBe(`${TEXT} Second.`));
  });
});

describe("the agent mode", () => {
  async function draft(instruction: string) {
    await mount("agent", TEXT);
    trigger();
    const box = document.querySelector("[data-agent-draft-dialog] textarea") as HTMLTextAreaElement;
    expect(box.placeholder).toBe(
      'e.g. "Mara finds the letter" or "Continue the argument between the two brothers"',
    );
    act(() => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")?.set?.call(box, instruction);
      box.dispatchEvent(new Event("input", { bubbles: true }));
    });
    act(() => {
      box.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", ctrlKey: true, bubbles: true }));
      pageCaretAtEnd();
    });
    expect(document.querySelector("[data-agent-draft-dialog]")).toBeNull();
  }

  it("streams the draft into the ghost text, a character cut between writes arriving whole", async () => {
    const accented = encode(dataLine({ content: " Café lights" }));
    const cut = accented.indexOf(0xc3) + 1;
    stream.pieces = [
      encode(dataLine({ content: "She opened the door." }).slice(0, 20)),
      encode(dataLine({ content: "She opened the door." }).slice(20)),
      accented.slice(0, cut),
      accented.slice(cut),
      encode("data: \n\ndata: not json\n\n"),
      encode(dataLine({ done: true })),
      encode(dataLine({ content: " after the end" })),
    ];
    await draft("Mara finds the letter");
    await waitFor(() => expect(ghost()).toBe("Café lights"));
    expect(streamed[0]?.authorization).toBe("Bearer tok-1");
    expect(streamed[0]?.body).toMatchObject({
      contextText: TEXT,
      model: "model-x",
      chapterTitle: "The Quay",
    });
    expect(String(streamed[0]?.body.systemPrompt)).toContain(
      "\nSPECIFIC INSTRUCTION: Mara finds the letter\n\n",
    );
    expect(String(streamed[0]?.body.systemPrompt)).toMatch(/^You are an AI writing agent /);
    expect(autocompleteCalls()).toEqual([]);
  });

  it.each([
    [
      "an error piece after some text",
      [dataLine({ content: "Wind rose." }), dataLine({ error: "overloaded" })],
    ],
    ["a stream closed without done", [dataLine({ content: "Wind rose." })]],
  ])("keeps the text of %s", async (_name, pieces) => {
    stream.pieces = pieces.map(encode);
    await draft("");
    await waitFor(() => expect(ghost()).toBe("Wind rose."));
    expect(String(streamed[0]?.body.systemPrompt)).not.toContain("SPECIFIC INSTRUCTION");
    expect(autocompleteCalls()).toEqual([]);
  });

  it("falls back once to the command when the stream fails before any text", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
    stream.status = 500;
    answers.push({ answer: { suggestions: [{ text: "From the command." }, { text: "Second." }] } });
    await draft("");
    await waitFor(() => expect(ghost()).toBe("From the command."));
    expect(autocompleteCalls()).toHaveLength(1);
    expect(String(autocompleteCalls()[0]?.args.systemPrompt)).toMatch(/^You are an AI writing agent /);
    expect(warn).toHaveBeenCalledWith("Streaming autocomplete failed:", new Error("HTTP error! status: 500"));
    warn.mockRestore();
  });
});

describe("name completion", () => {
  const list = () => document.querySelector("[data-name-completion]");

  it("offers the names a capitalised start begins and writes the rest with Tab", async () => {
    await mount("off", "She saw", ["Mara", "Marabel", "Marcus"]);
    type(" Mar");
    await waitFor(() => expect(list()?.textContent).toBe("MaraTabMarabelMarcus"));
    press("ArrowDown");
    press("ArrowDown");
    press("ArrowDown");
    expect(list()?.querySelector("[aria-selected=true]")?.textContent).toBe("MaraTab");
    press("ArrowUp");
    expect(press("Tab")).toBe(true);
    await waitFor(() => expect(text()).toBe("She saw Marcus"));
    expect(list()).toBeNull();
  });

  it("shows nothing for a complete name, and after Escape until the prefix changes", async () => {
    await mount("off", "She saw", ["Mara", "Marabel", "Marcus"]);
    type(" Mara");
    expect(list()).toBeNull();
    type("b");
    await waitFor(() => expect(list()?.textContent).toBe("MarabelTab"));
    expect(press("Escape")).toBe(true);
    expect(list()).toBeNull();
    type("e");
    await waitFor(() => expect(list()).not.toBeNull());
  });

  it("leaves plain Tab with nothing offered to the guard: nothing inserted, focus kept", async () => {
    await mount("full", TEXT, ["Mara"]);
    expect(press("Tab")).toBe(true);
    expect(text()).toBe(TEXT);
    expect(press("Tab", { shiftKey: true })).toBe(false);
  });
});
