// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import "@/i18n";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { aChapter } from "../../../tests/helpers/records";
import { WordGoalWidget } from "./WordGoalWidget";

const PROJECT = "/books/novel.manuscript";
const NOW = new Date(2026, 2, 11, 10, 0);

let bridge: FakeBridge;
let stored: Map<string, string>;
let failing: string | null;

const words = (count: number) => Array.from({ length: count }, () => "word").join(" ");

function setTotal(...counts: number[]) {
  act(() =>
    useProjectStore.setState({
      chapters: counts.map((word_count, index) => aChapter({ id: `c${index}`, word_count })),
    }),
  );
}

const today = () => screen.getByTestId("word-goal-today").textContent;

function panelRows() {
  return screen.getAllByRole("listitem").map((row) => row.textContent);
}

beforeEach(() => {
  vi.useFakeTimers({ now: NOW, toFake: ["Date"] });
  window.localStorage.setItem("vorlith_auto_save_enabled", "false");
  stored = new Map([
    ["word_count_base_day", "2026-3-11|1000"],
    ["word_count_base_week", "w2026-3-9|800"],
    ["word_count_base_month", "2026-3|1000"],
    ["word_count_base_year", "2026|0"],
  ]);
  failing = null;
  bridge = installFakeBridge((cmd, args) => {
    if (cmd === failing) throw "database is locked";
    if (cmd === "get_preference") return stored.get(args.key as string) ?? null;
    if (cmd === "set_preference") stored.set(args.key as string, args.value as string);
    return null;
  });
  useEditorStore.getState().clearContent();
  useProjectStore.setState({ chapters: [] });
});

afterEach(() => {
  bridge.uninstall();
  vi.useRealTimers();
});

describe("the writing goals widget", () => {
  it("shows each period's progress from its base, with the goals above 0 in the panel", async () => {
    stored.set("word_goal_monthly", "0");
    setTotal(900, 350);
    render(<WordGoalWidget projectPath={PROJECT} />);
    await waitFor(() => expect(today()).toBe("250/500"));
    fireEvent.click(screen.getByTitle("Writing Goals"));
    expect(panelRows()).toEqual([
      "Daily250 / 500 (50%)",
      "Weekly450 / 3,500 (13%)",
      "Yearly1,250 / 180,000 (1%)",
    ]);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("adds unsaved edits at once and never shows less than 0", async () => {
    setTotal(1100);
    act(() => useEditorStore.getState().setLoadedContent(words(1100), "c0"));
    render(<WordGoalWidget projectPath={PROJECT} />);
    await waitFor(() => expect(today()).toBe("100/500"));
    act(() => useEditorStore.getState().setContent(words(1500)));
    expect(today()).toBe("500/500");
    expect(screen.getByTestId("word-goal-widget").querySelector("[data-percent]")?.className).toContain(
      "bg-green-500",
    );
    act(() => useEditorStore.getState().setContent(words(400)));
    fireEvent.click(screen.getByTitle("Writing Goals"));
    expect(panelRows()[1]).toBe("Weekly0 / 3,500 (0%)");
  });

  it("stores the four goals as decimal text without a project id, a field that is no number as 0", async () => {
    render(<WordGoalWidget projectPath={PROJECT} />);
    fireEvent.click(screen.getByTitle("Writing Goals"));
    fireEvent.click(screen.getByRole("button", { name: "Edit goals" }));
    const field = (name: string) => screen.getByLabelText(name);
    await waitFor(() => expect(field("Yearly Goal")).toHaveProperty("value", "180000"));
    fireEvent.change(field("Daily Goal"), { target: { value: "750" } });
    fireEvent.change(field("Weekly Goal"), { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(screen.queryByLabelText("Daily Goal")).toBeNull());
    const writes = bridge.calls.filter(
      (call) => call.cmd === "set_preference" && /word_goal_/.test(call.json),
    );
    expect(writes.map((call) => call.args)).toEqual(
      [
        ["word_goal_daily", "750"],
        ["word_goal_weekly", "0"],
        ["word_goal_monthly", "15000"],
        ["word_goal_yearly", "180000"],
      ].map(([key, value]) => ({ projectId: null, projectPath: PROJECT, key, value })),
    );
    expect(within(screen.getByRole("dialog")).getByText("Daily").nextSibling?.textContent).toBe(
      "0 / 750 (0%)",
    );
    expect(screen.queryByText("Weekly")).toBeNull();
  });

  it("keeps the fields open and logs when the goals cannot be saved, and leaves them on Cancel", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    render(<WordGoalWidget projectPath={PROJECT} />);
    fireEvent.click(screen.getByTitle("Writing Goals"));
    fireEvent.click(screen.getByRole("button", { name: "Edit goals" }));
    failing = "set_preference";
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(logged).toHaveBeenCalledWith("Failed to save goals:", expect.anything()));
    expect(screen.getByLabelText("Daily Goal")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByLabelText("Daily Goal")).toBeNull();
  });

  it("logs failures to read the goals and the bases and keeps the numbers it had", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    failing = "get_preference";
    setTotal(1300);
    render(<WordGoalWidget projectPath={PROJECT} />);
    await waitFor(() => expect(logged).toHaveBeenCalledWith("Failed to load word goals:", expect.anything()));
    await waitFor(() =>
      expect(logged).toHaveBeenCalledWith("Failed to calculate progress:", expect.anything()),
    );
    expect(today()).toBe("0/500");
  });
});
