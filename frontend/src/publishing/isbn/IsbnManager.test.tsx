// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { ISBN } from "@/api/records";
import "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { aProject } from "../../../tests/helpers/records";
import { IsbnManager } from "./IsbnManager";

const project = aProject();
const stored: ISBN = { id: "i1", isbn: "978-1", format: "ebook", status: "used" };

let bridge: FakeBridge;
let addFailure: string | null;

const calls = (cmd: string) => bridge.calls.filter((call) => call.cmd === cmd);
const messages = () => calls("plugin:dialog|message").map((call) => call.args.message);
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const numberField = () => screen.getByPlaceholderText("978-0-00-000000-0") as HTMLInputElement;
const addButton = () => screen.getByRole("button", { name: "Add ISBN" });

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  useProjectStore.setState({ currentProject: project });
  addFailure = null;
  bridge = installFakeBridge((cmd) => {
    if (cmd === "get_isbns") return [stored];
    if (cmd === "add_isbn" && addFailure) throw new Error(addFailure);
    return null;
  });
});

afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

describe("the ISBN manager", () => {
  it("sends the number as typed and resets the form; a blank number cannot be added", async () => {
    render(<IsbnManager projectId={project.id} />);
    await settle();
    expect(screen.queryByRole("button", { name: "Assigned to Project" })).toBeNull();
    fireEvent.change(numberField(), { target: { value: "   " } });
    expect(addButton().hasAttribute("disabled")).toBe(true);

    fireEvent.change(numberField(), { target: { value: " 978-0-12" } });
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "large-print" } });
    await act(async () => fireEvent.click(addButton()));
    await settle();
    expect(calls("add_isbn")[0]?.args).toEqual({
      projectId: project.id,
      projectPath: project.path,
      isbn: { isbn: " 978-0-12", format: "large-print", status: "available", notes: "" },
    });
    expect(numberField().value).toBe("");
    expect((screen.getByRole("combobox") as HTMLSelectElement).value).toBe("paperback");
    expect(calls("get_isbns")).toHaveLength(2);
  });

  it("shows a failed add with the native text and keeps what was typed", async () => {
    addFailure = "Failed to parse ISBNs: expected value";
    render(<IsbnManager projectId={project.id} />);
    await settle();
    fireEvent.change(numberField(), { target: { value: "978" } });
    await act(async () => fireEvent.click(addButton()));
    await settle();
    expect(messages()).toEqual(["Failed to add ISBN: Failed to parse ISBNs: expected value"]);
    expect(numberField().value).toBe("978");
    expect(screen.getByText("978-1")).toBeTruthy();
  });

  it("calls nothing while no project is open", async () => {
    useProjectStore.setState({ currentProject: null });
    render(<IsbnManager projectId="" />);
    fireEvent.change(numberField(), { target: { value: "978" } });
    await act(async () => fireEvent.click(addButton()));
    await settle();
    expect(bridge.calls).toEqual([]);
  });
});
