// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { QueryLetter } from "@/api/records";
import { useSessionStore } from "@/auth/session";
import "@/i18n";
import { useChatStore } from "@/stores/chatStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { QueryLetterBuilder } from "./QueryLetterBuilder";

const project = aProject();

function aLetter(fields: Partial<QueryLetter> = {}): QueryLetter {
  return {
    id: "l1",
    project_id: project.id,
    title: "Query v1",
    content: "Dear agent",
    version: 1,
    variant_group_id: null,
    is_active: true,
    hook: "A hook",
    bio: null,
    comps: "Stored comps",
    word_count: 2,
    genre: "Fantasy",
    notes: null,
    created_at: "2026-01-01T00:00:00Z",
    updated_at: "2026-01-01T00:00:00Z",
    ...fields,
  };
}

let bridge: FakeBridge;
let letters: QueryLetter[];
let generated: string | Error;

const calls = (cmd: string) => bridge.calls.filter((call) => call.cmd === cmd).map((call) => call.args);
const messages = () => calls("plugin:dialog|message").map((args) => args.message);
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const field = (demoId: string) => document.querySelector(`[data-demo-id=${demoId}]`) as HTMLElement;
const type = (element: HTMLElement, value: string) => fireEvent.change(element, { target: { value } });
const byPlaceholder = (text: string) => screen.getByPlaceholderText(text);

async function press(name: string | RegExp) {
  fireEvent.click(screen.getByRole("button", { name }));
  await settle();
}

async function mount() {
  render(<QueryLetterBuilder projectId={project.id} />);
  await settle();
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  useProjectStore.setState({ currentProject: project });
  useSessionStore.setState({ token: "tok-1" });
  useChatStore.setState({ selectedModel: "house-model" });
  letters = [aLetter()];
  generated = "Generated letter";
  bridge = installFakeBridge((cmd, args) => {
    if (cmd === "get_query_letters") return letters;
    if (cmd === "create_query_letter") {
      const created = aLetter({ id: "new", title: args.title as string });
      letters = [created, ...letters];
      return created;
    }
    if (cmd === "ai_generate_query_letter") {
      if (generated instanceof Error) throw generated;
      return generated;
    }
    return null;
  });
});

afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

describe("the query letter builder", () => {
  it("lists the letters and takes a selected letter's texts, keeping book title, word count and comps", async () => {
    letters = [aLetter({ word_count: null, version: 3 })];
    await mount();
    expect(screen.getByText("v3 • 0 words")).toBeTruthy();
    type(field("query-letter-book-title"), "The Tide");
    type(byPlaceholder("e.g., Title 1 by Author 1, Title 2 by Author 2"), "Typed comps");
    await press(/Query v1/);
    expect((field("query-letter-content") as HTMLTextAreaElement).value).toBe("Dear agent");
    expect((field("query-letter-genre") as HTMLInputElement).value).toBe("Fantasy");
    expect((field("query-letter-book-title") as HTMLInputElement).value).toBe("The Tide");
    expect(screen.getByDisplayValue("Typed comps")).toBeTruthy();
    expect(screen.getByText("Word count: 2")).toBeTruthy();
  });

  it("stores a new letter's genre and comps through an update after the create", async () => {
    await mount();
    await press("New query letter");
    type(byPlaceholder("e.g., Query v1"), "Query v2");
    type(field("query-letter-genre"), "Thriller");
    type(byPlaceholder("e.g., Title 1 by Author 1, Title 2 by Author 2"), "Gone Girl");
    type(field("query-letter-content"), "Dear agent, hello");
    await press("Save");
    expect(calls("create_query_letter")).toEqual([
      {
        projectId: project.id,
        projectPath: project.path,
        title: "Query v2",
        content: "Dear agent, hello",
        hook: null,
        bio: null,
      },
    ]);
    expect(calls("update_query_letter")).toEqual([
      { letterId: "new", projectPath: project.path, genre: "Thriller", comps: "Gone Girl" },
    ]);
    expect(messages()).toEqual(["Query letter saved successfully!"]);
  });

  it("saves an open letter over itself, edited by hand or generated, and keeps a new letter open once stored", async () => {
    await mount();
    await press(/Query v1/);
    type(field("query-letter-content"), "Edited by hand");
    await press("Save");
    expect(calls("create_query_letter")).toEqual([]);
    expect(calls("update_query_letter")).toEqual([
      {
        letterId: "l1",
        projectPath: project.path,
        title: "Query v1",
        content: "Edited by hand",
        hook: "A hook",
        bio: "",
        comps: "",
        genre: "Fantasy",
      },
    ]);

    type(field("query-letter-book-title"), "The Tide");
    type(field("query-letter-word-count"), "85000.5");
    type(byPlaceholder("e.g., Title 1 by Author 1, Title 2 by Author 2"), " , , ");
    await press("AI Generate");
    expect(calls("ai_generate_query_letter")).toEqual([
      {
        projectId: project.id,
        projectPath: project.path,
        apiKey: "tok-1",
        model: "house-model",
        bookTitle: "The Tide",
        wordCount: 85000,
        genre: "Fantasy",
        authorBio: null,
        compTitles: null,
      },
    ]);
    await press("Save");
    expect(calls("update_query_letter").at(-1)).toMatchObject({
      letterId: "l1",
      content: "Generated letter",
    });

    await press("New query letter");
    type(byPlaceholder("e.g., Query v1"), "Query v2");
    type(field("query-letter-content"), "Second");
    await press("Save");
    type(field("query-letter-content"), "Second, revised");
    await press("Save");
    expect(calls("create_query_letter")).toHaveLength(1);
    expect(calls("update_query_letter").at(-1)).toMatchObject({
      letterId: "new",
      content: "Second, revised",
    });
    expect(screen.getByRole("button", { name: "Delete query letter" })).toBeTruthy();
  });

  it("refuses a generation without its fields and shows a failed one with the error's text form", async () => {
    await mount();
    await press("AI Generate");
    expect(messages()).toEqual(["Please provide book title, genre, and word count"]);
    type(field("query-letter-book-title"), "The Tide");
    type(field("query-letter-genre"), "Fantasy");
    type(field("query-letter-word-count"), "90000");
    type(field("query-letter-content"), "Mine");
    generated = new Error("VORLITH_ERR::429::RATE_LIMITED::Slow down::");
    await press("AI Generate");
    expect(messages().at(-1)).toBe("Failed to generate query letter: DezariRAError: Slow down");
    expect((field("query-letter-content") as HTMLTextAreaElement).value).toBe("Mine");
    await press("Save");
    expect(messages().at(-1)).toBe("Please provide a title and content");
    expect(calls("create_query_letter")).toEqual([]);
  });
});
