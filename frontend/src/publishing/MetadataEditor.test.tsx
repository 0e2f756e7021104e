// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { BookMetadata } from "@/api/records";
import "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { defaultMetadata } from "./bookMetadata";
import { MetadataEditor } from "./MetadataEditor";

const project = aProject({ name: "Salt Road" });
const PARSE_FAILURE = "Failed to parse metadata: missing field `series`";

let bridge: FakeBridge;
let stored: BookMetadata | null;
let loadFails: boolean;
let askAnswer: boolean;

const calls = (cmd: string) => bridge.calls.filter((call) => call.cmd === cmd);
const messages = () =>
  bridge.calls.filter((call) => call.cmd === "plugin:dialog|message").map((call) => call.args.message);
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

async function mount() {
  render(<MetadataEditor projectId={project.id} />);
  await settle();
}

async function save() {
  fireEvent.click(screen.getByRole("button", { name: /Save Metadata/ }));
  await settle();
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  useProjectStore.setState({ currentProject: project });
  stored = null;
  loadFails = false;
  askAnswer = false;
  bridge = installFakeBridge(answerFromTheRecord);
});

function answerFromTheRecord(cmd: string, args: Record<string, unknown>) {
  if (cmd === "get_book_metadata") {
    if (loadFails) throw new Error(PARSE_FAILURE);
    return stored;
  }
  if (cmd === "save_book_metadata") stored = args.metadata as BookMetadata;
  if (cmd === "plugin:dialog|message") return args.buttons === "YesNo" ? askAnswer : null;
  return null;
}

afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

describe("the metadata editor", () => {
  it("saves the defaults of a project without a record as all sixteen keys", async () => {
    await mount();
    expect((screen.getByDisplayValue("Salt Road") as HTMLInputElement).dataset.demoId).toBe("metadata-title");
    await save();
    expect(calls("save_book_metadata")[0]?.args).toEqual({
      projectId: project.id,
      projectPath: project.path,
      metadata: defaultMetadata("Salt Road"),
    });
    expect(messages()).toEqual(["Metadata saved successfully!"]);
  });

  it("shows a stored record in place of the defaults and keeps its pages", async () => {
    stored = { ...defaultMetadata("Other"), title: "Stored", pages: 212, genre: "SciFi", series_number: "2" };
    await mount();
    expect(screen.getByDisplayValue("Stored")).toBeTruthy();
    expect(screen.getByDisplayValue("Science Fiction")).toBeTruthy();
    await save();
    expect(stored?.pages).toBe(212);
  });

  it("shows a failed read and asks before a save replaces the stored file", async () => {
    loadFails = true;
    await mount();
    expect(messages()).toEqual([`Failed to load metadata: ${PARSE_FAILURE}`]);
    await save();
    expect(calls("save_book_metadata")).toHaveLength(0);
    askAnswer = true;
    await save();
    expect(calls("save_book_metadata")).toHaveLength(1);
    // Once stored, the file is the form's own: the next save does not ask again.
    const questions = () => bridge.calls.filter((call) => call.args.buttons === "YesNo").length;
    expect(questions()).toBe(2);
    await save();
    expect(questions()).toBe(2);
  });

  it("takes no edits and no save until the stored record has arrived", async () => {
    stored = { ...defaultMetadata("Other"), title: "Stored" };
    let arrive: () => void = () => undefined;
    const arrived = new Promise<void>((resolve) => (arrive = resolve));
    bridge.uninstall();
    bridge = installFakeBridge((cmd, args) =>
      cmd === "get_book_metadata" ? arrived.then(() => stored) : answerFromTheRecord(cmd, args),
    );
    await mount();
    const title = screen.getByDisplayValue("Salt Road") as HTMLInputElement;
    const saveButton = screen.getByRole("button", { name: /Save Metadata/ }) as HTMLButtonElement;
    expect([title.matches(":disabled"), saveButton.disabled]).toEqual([true, true]);
    await act(async () => arrive());
    await settle();
    expect(screen.getByDisplayValue("Stored").matches(":disabled")).toBe(false);
    expect(saveButton.disabled).toBe(false);
  });

  it("reports a failed save with the native text and keeps the edits", async () => {
    await mount();
    fireEvent.change(screen.getByDisplayValue("Salt Road"), { target: { value: "Edited" } });
    bridge.uninstall();
    bridge = installFakeBridge((cmd) => {
      if (cmd === "save_book_metadata") throw new Error("disk full");
      return null;
    });
    await save();
    expect(messages()).toEqual(["Failed to save metadata: disk full"]);
    expect(screen.getByDisplayValue("Edited")).toBeTruthy();
  });

  it("calls nothing without an open project", async () => {
    useProjectStore.setState({ currentProject: null });
    await mount();
    await save();
    expect(bridge.calls).toEqual([]);
  });

  it("disables the keyword field at seven and enables it again when a chip is removed", async () => {
    await mount();
    const field = screen.getByPlaceholderText("Add keyword") as HTMLInputElement;
    for (const word of ["a", "b", "c", "d", "e", "f", "g"]) {
      fireEvent.change(field, { target: { value: word } });
      fireEvent.keyDown(field, { key: "Enter" });
    }
    expect(field.disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Remove c" }));
    expect(field.disabled).toBe(false);
  });
});
