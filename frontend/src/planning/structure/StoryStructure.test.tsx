// SPDX-License-Identifier: MIT
import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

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
import { anAct, aStoryBeat } from "../../../tests/helpers/records";
import { StoryStructure } from "./StoryStructure";

let bridge: FakeBridge;
let acts = [anAct({ id: "two", name: "Confrontation", act_number: 2, target_word_count: 45000 })];
let beats = [aStoryBeat()];

async function mount() {
  render(<StoryStructure projectId={planningProject.id} />);
  await settle();
}

/** Opens the box of the tab shown, fills its fields (placeholder → value) and creates. */
async function add(fields: Record<string, string>) {
  fireEvent.click(screen.getByRole("button", { name: "Add" }));
  for (const [placeholder, value] of Object.entries(fields)) {
    fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value } });
  }
  fireEvent.click(screen.getByRole("button", { name: "Create" }));
  await settle();
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  bridge = startPlanningTest((cmd, args) => {
    if (cmd === "get_acts") return acts;
    if (cmd === "get_story_beats") return beats;
    if (cmd === "create_act")
      return anAct({ id: "new", name: args.name as string, act_number: args.actNumber as number });
    if (cmd === "create_story_beat") {
      return aStoryBeat({ id: "new", title: args.title as string, order_index: args.orderIndex as number });
    }
    return null;
  });
});

afterEach(() => bridge.uninstall());

describe("the acts", () => {
  it("are listed by act number with their target in grouped digits", async () => {
    acts = [
      anAct({ id: "two", name: "Confrontation", act_number: 2, target_word_count: 45000 }),
      anAct({ id: "one", name: "Setup" }),
    ];
    await mount();
    const headings = within(screen.getByTestId("act-list")).getAllByRole("heading");
    expect(headings.map((heading) => heading.textContent)).toEqual(["Act 1: Setup", "Act 2: Confrontation"]);
    expect(screen.getByText("Target: 45,000 words")).toBeTruthy();
    expect(screen.getAllByText(/^Target:/)).toHaveLength(1);
  });

  const numbers = [
    { name: "an empty number field gives the count of acts plus 1", entered: "", sent: 3 },
    { name: "an entered whole number is kept", entered: "7", sent: 7 },
    { name: "a fraction counts as its whole part", entered: "4.5", sent: 4 },
  ];
  for (const row of numbers) {
    it(row.name, async () => {
      acts = [anAct({ id: "one" }), anAct({ id: "two", act_number: 2 })];
      await mount();
      await add({ "Act name...": "Resolution", "Act number...": row.entered });
      expect(argsOf(bridge, "create_act")).toEqual([
        { projectId: "p1", projectPath: planningProject.path, name: "Resolution", actNumber: row.sent },
      ]);
    });
  }

  it("says so when there are none", async () => {
    acts = [];
    await mount();
    expect(screen.getByText("No acts defined")).toBeTruthy();
    expect(screen.getByText("Structure your story with act breaks")).toBeTruthy();
  });
});

describe("the story beats", () => {
  async function openBeats() {
    await mount();
    fireEvent.click(element("[data-demo-id=structure-beats-tab]"));
  }

  it("show the place in the story only for a beat that has one, and the completed ones in the bar", async () => {
    beats = [
      aStoryBeat({
        id: "b",
        title: "Midpoint",
        order_index: 1,
        percentage: 50,
        completed: false,
        beat_type: "turn",
      }),
      aStoryBeat({ id: "a", title: "Hook", order_index: 0, percentage: null, completed: true }),
      aStoryBeat({ id: "c", title: "Climax", order_index: 2, percentage: 90, completed: true }),
    ];
    await openBeats();
    expect(idsOf("data-beat-id")).toEqual(["a", "b", "c"]);
    expect(document.querySelector('[data-beat-id="a"] [data-beat-percentage]')).toBeNull();
    expect(element('[data-beat-id="b"] [data-beat-percentage]').textContent).toBe("50% through story");
    expect(within(element('[data-beat-id="b"]')).getByText("turn")).toBeTruthy();
    const boxes = screen.getAllByRole<HTMLInputElement>("checkbox");
    expect(boxes.map((box) => [box.checked, box.readOnly])).toEqual([
      [true, true],
      [false, true],
      [true, true],
    ]);
    const segments = [...screen.getByTestId("story-progress").children] as HTMLElement[];
    expect(segments.map((segment) => segment.style.width)).toEqual([`${100 / 3}%`, `${100 / 3}%`]);
  });

  it("get the next order index and no type when added", async () => {
    beats = [aStoryBeat({ id: "a", order_index: 0 }), aStoryBeat({ id: "b", order_index: 4 })];
    await openBeats();
    await add({ "Beat name...": "Dark night" });
    expect(argsOf(bridge, "create_story_beat")).toEqual([
      { projectId: "p1", projectPath: planningProject.path, title: "Dark night", orderIndex: 5 },
    ]);
  });

  it("offer the common beat sheet while there are none", async () => {
    beats = [];
    await openBeats();
    expect(screen.getByText("No story beats yet")).toBeTruthy();
    const rows = within(element("[data-testid=beat-sheet]")).getAllByRole("listitem");
    expect(rows.map((row) => row.textContent)).toEqual([
      "Opening Image0%",
      "Setup10%",
      "Catalyst12%",
      "Debate15%",
      "Break into Act 225%",
    ]);
  });
});
