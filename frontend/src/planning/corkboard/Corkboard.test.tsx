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
import { aSceneCard } from "../../../tests/helpers/records";
import { Corkboard } from "./Corkboard";

const harbor = aSceneCard({
  id: "harbor",
  title: "Harbor",
  order_index: 0,
  summary: "Ships come in",
  purpose: "Meet Zara",
  conflict: "The storm",
  outcome: "She stays",
  mood: "Calm",
  time_of_day: "Dawn",
  notes: "Gulls",
  status: "drafted",
  color: "#3B82F6",
});
const storm = aSceneCard({ id: "storm", title: "Storm", order_index: 1, status: null, mood: "Tense" });

let bridge: FakeBridge;

const cardTile = (id: string) => element(`[data-card-id="${id}"]`);
const cardFace = (id: string) => element(`[data-card-id="${id}"] [data-status]`);
const editor = () => screen.getByTestId("scene-card-editor");

async function mount() {
  render(<Corkboard projectId={planningProject.id} />);
  await settle();
}

function openCard(title: string) {
  fireEvent.click(screen.getByText(title, { selector: "[data-card-title]" }));
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  bridge = startPlanningTest((cmd, args) => {
    if (cmd === "get_scene_cards") return [storm, harbor];
    if (cmd === "create_scene_card") {
      return aSceneCard({ id: "new", title: args.title as string, order_index: args.orderIndex as number });
    }
    return null;
  });
});

afterEach(() => bridge.uninstall());

describe("the corkboard", () => {
  it("lays the cards out by order index, numbered from 1, tinted by status and filled with their colour", async () => {
    await mount();
    expect(screen.getByText("2 scene card(s)")).toBeTruthy();
    expect(idsOf("data-card-id")).toEqual(["harbor", "storm"]);
    expect(
      [cardTile("harbor"), cardTile("storm")].map((tile) => within(tile).getByText(/^#/).textContent),
    ).toEqual(["#1", "#2"]);
    expect([cardFace("harbor").dataset.status, cardFace("storm").dataset.status]).toEqual([
      "drafted",
      "planned",
    ]);
    expect(cardFace("harbor").style.backgroundColor).toBe("rgba(59, 130, 246, 0.082)");
    expect(cardFace("storm").style.backgroundColor).toBe("");
    expect(within(cardTile("storm")).getByText("Planned")).toBeTruthy();
    expect(within(cardTile("storm")).getByText("Tense")).toBeTruthy();
  });

  it("creates a card with the next order index and no chapter, and deletes one without asking", async () => {
    await mount();
    fireEvent.click(screen.getByRole("button", { name: "New Card" }));
    fireEvent.change(screen.getByPlaceholderText("Scene title..."), { target: { value: "Arrival" } });
    fireEvent.click(screen.getByRole("button", { name: "Create" }));
    await settle();
    expect(argsOf(bridge, "create_scene_card")).toEqual([
      { projectId: "p1", projectPath: planningProject.path, title: "Arrival", orderIndex: 2 },
    ]);
    expect(screen.queryByPlaceholderText("Scene title...")).toBeNull();
    expect(screen.getByText("3 scene card(s)")).toBeTruthy();

    fireEvent.click(within(cardTile("storm")).getByRole("button", { name: "Delete card" }));
    await settle();
    expect(argsOf(bridge, "delete_scene_card")).toEqual([
      { cardId: "storm", projectPath: planningProject.path },
    ]);
    expect(bridge.calls.some((call) => call.cmd.startsWith("plugin:dialog"))).toBe(false);
    expect(document.querySelector('[data-card-id="storm"]')).toBeNull();
  });

  it("saves a mood-only edit with every field of the card, its time of day and colour included", async () => {
    await mount();
    openCard("Harbor");
    expect(screen.queryByRole("button", { name: "Save" })).toBeNull();
    fireEvent.change(within(editor()).getByDisplayValue("Calm"), { target: { value: "Uneasy" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await settle();
    expect(argsOf(bridge, "update_scene_card")).toEqual([
      {
        cardId: "harbor",
        projectPath: planningProject.path,
        title: "Harbor",
        summary: "Ships come in",
        purpose: "Meet Zara",
        conflict: "The storm",
        outcome: "She stays",
        mood: "Uneasy",
        timeOfDay: "Dawn",
        notes: "Gulls",
        status: "drafted",
        color: "#3B82F6",
      },
    ]);
    expect(screen.queryByRole("button", { name: "Save" })).toBeNull();
    expect(within(cardTile("harbor")).getByText("Uneasy")).toBeTruthy();
  });

  it("sends the colour chosen in the editor; a card without a status is saved without one", async () => {
    await mount();
    openCard("Storm");
    const swatches = within(editor()).getAllByRole("button", { pressed: false });
    expect(within(editor()).getByRole("button", { pressed: true }).getAttribute("title")).toBe("None");
    expect(swatches.map((swatch) => swatch.getAttribute("title"))).toEqual([
      "Blue",
      "Purple",
      "Pink",
      "Amber",
      "Emerald",
      "Indigo",
      "Red",
      "Teal",
      "Orange",
      "Lime",
    ]);
    fireEvent.click(within(editor()).getByRole("button", { name: "Teal" }));
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await settle();
    const [sent] = argsOf(bridge, "update_scene_card");
    expect([sent?.color, sent?.status, sent?.mood]).toEqual(["#14B8A6", null, "Tense"]);
    expect(within(editor()).getByRole("button", { pressed: true }).getAttribute("title")).toBe("Teal");
  });

  it("drops unsaved edits when another card is opened or the editor is closed", async () => {
    await mount();
    openCard("Harbor");
    fireEvent.change(within(editor()).getByDisplayValue("Calm"), { target: { value: "Uneasy" } });
    openCard("Storm");
    expect(editor().dataset.cardId).toBe("storm");
    expect(within(editor()).getByDisplayValue("Tense")).toBeTruthy();
    openCard("Harbor");
    expect(within(editor()).getByDisplayValue("Calm")).toBeTruthy();
    fireEvent.change(within(editor()).getByDisplayValue("Calm"), { target: { value: "Uneasy" } });
    fireEvent.click(within(editor()).getByRole("button", { name: "Close" }));
    openCard("Harbor");
    expect(within(editor()).getByDisplayValue("Calm")).toBeTruthy();
    expect(argsOf(bridge, "update_scene_card")).toEqual([]);
  });
});
