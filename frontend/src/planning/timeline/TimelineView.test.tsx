// SPDX-License-Identifier: MIT
import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { Timeline, TimelineEvent } from "@/api/records";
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
import { TimelineView } from "./TimelineView";

const voyage = { id: "t1", name: "Voyage", description: "The crossing" } as Timeline;
const event = (id: string, order: number, fields: Partial<TimelineEvent> = {}) =>
  ({
    id,
    title: `Event ${id}`,
    order_index: order,
    date_in_story: null,
    description: null,
    ...fields,
  }) as TimelineEvent;

let bridge: FakeBridge;
let events: TimelineEvent[];

async function mount() {
  render(<TimelineView projectId={planningProject.id} />);
  await settle();
}

async function select(name: string) {
  fireEvent.click(screen.getByText(name));
  await settle();
}

async function addEvent(title: string) {
  fireEvent.click(screen.getByRole("button", { name: "Add Event" }));
  fireEvent.change(screen.getByPlaceholderText("Event title..."), { target: { value: title } });
  fireEvent.click(screen.getByRole("button", { name: "Create" }));
  await settle();
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  events = [];
  bridge = startPlanningTest((cmd, args) => {
    if (cmd === "get_timelines") return [voyage];
    if (cmd === "get_timeline_events") return events;
    if (cmd === "create_timeline") return { id: "t2", name: args.name, description: null } as Timeline;
    if (cmd === "create_timeline_event")
      return event("new", args.orderIndex as number, { title: args.title as string });
    return null;
  });
});

afterEach(() => bridge.uninstall());

describe("the timeline view", () => {
  it("gives the first event of a timeline order index 0 and the next one 1", async () => {
    await mount();
    expect(screen.getByText("Select or create a timeline")).toBeTruthy();
    await select("Voyage");
    expect(screen.getByText("No events yet")).toBeTruthy();
    await addEvent("Departure");
    await addEvent("Landfall");
    expect(argsOf(bridge, "create_timeline_event").map((args) => [args.title, args.orderIndex])).toEqual([
      ["Departure", 0],
      ["Landfall", 1],
    ]);
    expect(screen.getByText("2 event(s)")).toBeTruthy();
  });

  it("shows the events by order index with their date in the story", async () => {
    events = [event("b", 3, { date_in_story: "Spring, year 2" }), event("a", 1)];
    await mount();
    await select("Voyage");
    expect(idsOf("data-event-id")).toEqual(["a", "b"]);
    expect(within(element('[data-event-id="b"]')).getByText("📅 Spring, year 2")).toBeTruthy();
    expect(within(element('[data-event-id="a"]')).queryByText(/📅/)).toBeNull();
  });

  it("creates a timeline with only its name, and deleting the selected one clears the selection", async () => {
    await mount();
    fireEvent.click(screen.getByRole("button", { name: "New timeline" }));
    fireEvent.change(screen.getByPlaceholderText("Timeline name..."), { target: { value: "Backstory" } });
    fireEvent.click(screen.getByRole("button", { name: "Create" }));
    await settle();
    expect(argsOf(bridge, "create_timeline")).toEqual([
      { projectId: "p1", projectPath: planningProject.path, name: "Backstory" },
    ]);
    expect(document.querySelector("[data-demo-id=timeline-item-1]")?.textContent).toContain("Backstory");

    await select("Voyage");
    const item = element("[data-demo-id=timeline-item-0]");
    fireEvent.click(within(item).getByRole("button", { name: "Delete timeline" }));
    await settle();
    expect(argsOf(bridge, "delete_timeline")).toEqual([
      { timelineId: "t1", projectPath: planningProject.path },
    ]);
    expect(screen.getByText("Select or create a timeline")).toBeTruthy();
  });
});
