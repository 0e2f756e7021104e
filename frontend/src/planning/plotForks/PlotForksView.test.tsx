// SPDX-License-Identifier: MIT
import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { PlotPath } from "@/api/records";
import "@/i18n";

import type { FakeBridge } from "../../../tests/helpers/fakeBridge";
import {
  argsOf,
  element,
  idsOf,
  planningProject,
  settle,
  startPlanningTest,
} from "../../../tests/helpers/planningViews";
import { aPlotFork } from "../../../tests/helpers/records";
import { PlotForksView } from "./PlotForksView";

const crossroads = aPlotFork({ id: "f1", name: "Crossroads", description: "Stay or go", is_active: true });
const path = (id: string, fields: Partial<PlotPath> = {}) =>
  ({
    id,
    fork_id: "f1",
    name: `Path ${id}`,
    description: null,
    consequences: null,
    outcome: null,
    leads_to_fork_id: null,
    is_chosen: false,
    ...fields,
  }) as PlotPath;

let bridge: FakeBridge;
let paths: PlotPath[];

async function mount() {
  render(<PlotForksView projectId={planningProject.id} />);
  await settle();
}

async function createFork(name: string, decision: string) {
  fireEvent.click(screen.getByRole("button", { name: "New plot fork" }));
  fireEvent.change(screen.getByPlaceholderText("Fork name..."), { target: { value: name } });
  fireEvent.change(screen.getByPlaceholderText("Decision or turning point..."), {
    target: { value: decision },
  });
  fireEvent.click(screen.getByRole("button", { name: "Create" }));
  await settle();
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  paths = [];
  bridge = startPlanningTest((cmd, args) => {
    if (cmd === "get_plot_forks") return [crossroads];
    if (cmd === "get_plot_paths") return paths;
    if (cmd === "create_plot_fork") {
      return aPlotFork({
        id: "f2",
        name: args.name as string,
        description: (args.description as string) ?? null,
      });
    }
    return null;
  });
});

afterEach(() => bridge.uninstall());

describe("the plot-fork view", () => {
  it("sends the decision text as the description, and no description key for an empty one", async () => {
    await mount();
    await createFork("Betrayal", "Does she tell him?");
    await createFork("Storm", "   ");
    const sent = bridge.calls.filter((call) => call.cmd === "create_plot_fork").map((call) => call.json);
    expect(sent).toEqual([
      JSON.stringify({
        projectId: "p1",
        projectPath: planningProject.path,
        name: "Betrayal",
        description: "Does she tell him?",
      }),
      JSON.stringify({ projectId: "p1", projectPath: planningProject.path, name: "Storm" }),
    ]);
    const items = [...document.querySelectorAll<HTMLElement>("[data-demo-id^=plotfork-item-]")];
    expect(items.map((item) => item.dataset.demoId)).toEqual([
      "plotfork-item-0",
      "plotfork-item-1",
      "plotfork-item-2",
    ]);
    expect(within(element("[data-demo-id=plotfork-item-0]")).getByText("Active Path")).toBeTruthy();
    expect(within(element("[data-demo-id=plotfork-item-2]")).queryByText("Active Path")).toBeNull();
  });

  it("numbers the selected fork's paths from 1 and marks the chosen one", async () => {
    paths = [
      path("a", { consequences: "War", outcome: "Exile", leads_to_fork_id: "f9" }),
      path("b", { is_chosen: true, description: "She leaves" }),
    ];
    await mount();
    fireEvent.click(screen.getByText("Crossroads"));
    await settle();
    expect(screen.getByText("2 possible path(s)")).toBeTruthy();
    expect(idsOf("data-path-id")).toEqual(["a", "b"]);
    const first = within(element('[data-path-id="a"]'));
    const second = within(element('[data-path-id="b"]'));
    expect([first.getByText("1"), second.getByText("2")]).toHaveLength(2);
    expect(first.getByText("War").textContent).toBe("Consequences: War");
    expect(first.getByText("Exile").textContent).toBe("Outcome: Exile");
    expect(first.getByText("Leads to another fork")).toBeTruthy();
    expect(first.queryByText("Chosen")).toBeNull();
    expect(second.getByText("Chosen")).toBeTruthy();
    expect(second.queryByText("Leads to another fork")).toBeNull();
    expect(idsOf("data-chosen")).toEqual(["false", "true"]);
  });

  it("returns to its explanation when the selected fork is deleted", async () => {
    await mount();
    expect(screen.getByText("No fork selected")).toBeTruthy();
    fireEvent.click(screen.getByText("Crossroads"));
    await settle();
    expect(screen.getByText("No paths yet")).toBeTruthy();
    expect(screen.getByText("Character negotiates different terms")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Delete plot fork" }));
    await settle();
    expect(argsOf(bridge, "delete_plot_fork")).toEqual([{ forkId: "f1", projectPath: planningProject.path }]);
    expect(screen.getByTestId("no-fork-selected").textContent).toContain("What are plot forks?");
    expect(screen.getByText("No plot forks yet")).toBeTruthy();
  });
});
