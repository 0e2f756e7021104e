// SPDX-License-Identifier: MIT
import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import "@/i18n";
import type { Location, WorldItem } from "@/api/records";
import { useProjectStore } from "@/stores/projectStore";

import type { FakeBridge } from "../../../tests/helpers/fakeBridge";
import {
  argsOf,
  element,
  planningProject,
  settle,
  startPlanningTest,
} from "../../../tests/helpers/planningViews";
import { aChapter, aCharacter, aLocation, aWorldItem } from "../../../tests/helpers/records";
import { boardStateKey, parseBoardState } from "./boardModel";
import { SAVE_DELAY_MS } from "./useBoardState";
import { WorldBuildingBoard } from "./WorldBuildingBoard";

let bridge: FakeBridge;
let locations: Location[];
let worldItems: WorldItem[];

const card = (id: string) => element(`[data-board-card="${id}"]`);
const asked = () =>
  argsOf(bridge, "plugin:dialog|message")
    .filter((args) => args.buttons === "YesNo")
    .map((args) => args.message);

/** A click on a card as the pointer makes it: pressed and released on the spot. */
async function press(target: HTMLElement) {
  fireEvent.pointerDown(target, { pointerId: 1, button: 0, clientX: 10, clientY: 10 });
  fireEvent.pointerUp(window, { pointerId: 1, clientX: 10, clientY: 10 });
  await settle();
}

async function openBoard() {
  render(<WorldBuildingBoard projectId={planningProject.id} />);
  await settle();
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  window.localStorage.clear();
  locations = [aLocation({ id: "l1", name: "Quay" })];
  worldItems = [
    aWorldItem({ id: "w1", name: "Oar", item_type: "object" }),
    aWorldItem({ id: "w2", name: "Crown", item_type: "artifact" }),
  ];
  bridge = startPlanningTest((cmd, args) => {
    if (cmd === "get_characters") return [aCharacter({ id: "c1", name: "Mara" })];
    if (cmd === "get_locations") return locations;
    if (cmd === "get_world_items") return worldItems;
    if (cmd === "create_location") {
      const created = aLocation({ id: "l2", name: args.name as string });
      locations = [...locations, created];
      return created;
    }
    if (cmd === "plugin:dialog|message") return args.buttons === "YesNo" ? "Yes" : null;
    return null;
  });
  useProjectStore.setState({ chapters: [aChapter({ id: "ch1" }), aChapter({ id: "ch2" })] });
});

afterEach(() => bridge.uninstall());

describe("the world-building board", () => {
  it("shows no card for an artifact and one for an object", async () => {
    await openBoard();
    expect(document.querySelector('[data-board-card="object-w2"]')).toBeNull();
    expect(card("object-w1").textContent).toContain("Oar");
  });

  it("in delete mode a character click asks nothing and a location click asks before deleting", async () => {
    await openBoard();
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    await press(card("character-c1"));
    expect(asked()).toEqual([]);
    await press(card("location-l1"));
    expect(asked()).toEqual(['Delete location "Quay"?']);
    expect(argsOf(bridge, "delete_location")).toEqual([
      { locationId: "l1", projectPath: planningProject.path },
    ]);
  });

  it("Delete All deletes the locations and the objects it shows, never the artifact", async () => {
    await openBoard();
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    fireEvent.click(screen.getByRole("button", { name: "Delete All" }));
    await settle();
    expect(argsOf(bridge, "delete_location").map((args) => args.locationId)).toEqual(["l1"]);
    expect(argsOf(bridge, "delete_world_item").map((args) => args.itemId)).toEqual(["w1"]);
  });

  it("places a new location by the record the create answered, also when its name is taken", async () => {
    await openBoard();
    await new Promise((resolve) => setTimeout(resolve, SAVE_DELAY_MS + 50));
    fireEvent.click(screen.getByRole("button", { name: "New Location" }));
    fireEvent.change(screen.getByPlaceholderText("Name..."), { target: { value: "Quay" } });
    fireEvent.click(screen.getByRole("button", { name: "Create" }));
    await settle();
    await settle();
    const stored = parseBoardState(window.localStorage.getItem(boardStateKey(planningProject.id)));
    expect(stored.positions.find((position) => position.id === "location-l2")).toEqual({
      id: "location-l2",
      type: "location",
      x: 50,
      y: 560,
      chapterId: "ch1",
    });
    // The older location of that name keeps its place in the second row of its band.
    expect(stored.positions.find((position) => position.id === "location-l1")).toMatchObject({
      x: 50,
      y: 400,
    });
  });
});
