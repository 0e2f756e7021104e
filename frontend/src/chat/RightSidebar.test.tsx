// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

import { useSessionStore } from "@/auth/session";
import "@/i18n";
import { useChatStore } from "@/stores/chatStore";
import { useEditorSelectionStore } from "@/stores/editorSelectionStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { AssistantMarkdown } from "./AssistantMarkdown";
import { CostWarning } from "./ChatMessages";
import { RightSidebar } from "./RightSidebar";

const project = aProject();
const chatDefaults = useChatStore.getState();
let bridge: FakeBridge;

function nativeSide(cmd: string): unknown {
  if (cmd === "create_chat") return { id: "t1", title: "" };
  if (cmd === "ai_chat") return { message: "ok", tokens_used: 1, cost_usd: 0, model: "m", chat_id: "t1" };
  if (cmd === "get_chat_history" || cmd === "get_chats_by_session") return [];
  return null;
}

async function renderPanel(forceCollapsed = false) {
  const view = render(<RightSidebar forceCollapsed={forceCollapsed} />);
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
  return view;
}

/** Sends `text` with the given context choice and answers the `ai_chat` arguments. */
async function send(text: string, choice: "Chapter" | "Full" = "Chapter") {
  fireEvent.click(screen.getByRole("button", { name: choice }));
  fireEvent.change(screen.getByPlaceholderText("Ask about your story..."), { target: { value: text } });
  fireEvent.keyDown(screen.getByPlaceholderText("Ask about your story..."), { key: "Enter" });
  await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
  const call = bridge.calls.filter((entry) => entry.cmd === "ai_chat").at(-1);
  if (!call) throw new Error("ai_chat was not called");
  return call.args;
}

beforeEach(() => {
  window.localStorage.clear();
  useChatStore.setState(chatDefaults, true);
  useSessionStore.setState({ user: null, token: "tok", loading: false });
  useProjectStore.setState({ currentProject: project, activeChapterId: null });
  useEditorSelectionStore.getState().clearSelection();
  bridge = installFakeBridge(nativeSide);
});

afterEach(() => {
  bridge.uninstall();
});

describe("sending from the panel", () => {
  it("the chapter scope without an open chapter travels as none, and the status says so", async () => {
    await renderPanel();
    expect(screen.getByText("Context: Chapter (none open — no context sent)")).toBeTruthy();
    const args = await send("  What next?  ");
    expect(args).toMatchObject({ message: "What next?", contextScope: "none" });
    expect(args.chapterId ?? null).toBeNull();
    expect((screen.getByPlaceholderText("Ask about your story...") as HTMLTextAreaElement).value).toBe("");
  });

  it("appends the editor's selection for the chapter scope only", async () => {
    useProjectStore.setState({ activeChapterId: "c1" });
    useEditorSelectionStore.setState({ selectedText: "The bell rang.", hasRangeSelection: true });
    await renderPanel();
    expect(await send("Tighten this")).toMatchObject({
      message: "Tighten this\n\n---\nSelected passage from the editor\nThe bell rang.",
      contextScope: "chapter",
      chapterId: "c1",
    });
    const full = await send("Whole book?", "Full");
    expect(full).toMatchObject({ message: "Whole book?", contextScope: "full_manuscript" });
    expect(full.chapterId ?? null).toBeNull();
  });

  it("is held shut by the workspace and stays shut when released", async () => {
    const view = await renderPanel();
    expect(document.querySelector("[data-tour=right-sidebar]")).toBeTruthy();
    view.rerender(<RightSidebar forceCollapsed />);
    expect(document.querySelector("[data-right-sidebar=collapsed]")).toBeTruthy();
    view.rerender(<RightSidebar forceCollapsed={false} />);
    expect(document.querySelector("[data-right-sidebar=collapsed]")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Expand Vorlith" }));
    expect(document.querySelector("[data-right-sidebar=open]")).toBeTruthy();
  });
});

describe("the cost warning", () => {
  const answer = (cost: number | null) => ({
    id: `a${cost}`,
    chat_id: "t1",
    project_id: project.id,
    role: "assistant",
    content: "x",
    context_scope: "chapter",
    model: "m",
    tokens_used: 1,
    cost,
    created_at: "2026-01-01T00:00:00Z",
  });

  it.each([
    [[0.2, 0.14], false, null],
    [[0.15], false, "The last request was expensive."],
    [[0.2, 0], false, "The last request was expensive."],
    [[0.156], true, "Last request cost $0.16."],
    [[0.3, null], true, "Last request cost $0.30."],
  ])("costs %j (figure shown: %s) warn with %s", (costs, showFigure, text) => {
    const { container } = render(<CostWarning messages={costs.map(answer)} showFigure={showFigure} />);
    if (text === null) expect(container.textContent).toBe("");
    else expect(container.textContent).toContain(text);
  });
});

describe("assistant Markdown", () => {
  // What the writer sees of these (list markers, heading sizes) is checked in the browser: jsdom has no style sheet.
  it.each([
    [
      "headings and paragraphs",
      "## Plan\n\n**bold** and *soft*",
      "<h2>Plan</h2>\n<p><strong>bold</strong> and <em>soft</em></p>",
    ],
    ["both kinds of list", "- one\n\n1. first", "<ul>\n<li>one</li>\n</ul>\n<ol>\n<li>first</li>\n</ol>"],
    ["code", "`x` then\n\n```\ny\n```", "<p><code>x</code> then</p>\n<pre><code>y\n</code></pre>"],
    ["a link as its text", "[the map](https://evil.example)", "<p>the map</p>"],
    ["a picture as nothing", "![pic](https://evil.example/p.png)", "<p></p>"],
    ["HTML as literal text", "<b onclick=x>raw</b>", "<p>&lt;b onclick=x&gt;raw&lt;/b&gt;</p>"],
    ["a heading below level 3 as its text", "#### Deep", "Deep"],
  ])("renders %s", (_, text, markup) => {
    const { container } = render(<AssistantMarkdown text={text} />);
    expect(container.querySelector("[data-chat-markdown]")?.innerHTML).toBe(markup);
  });
});
