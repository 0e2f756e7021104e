// SPDX-License-Identifier: MIT
import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { MindMap, MindMapNode } from "@/api/records";
import "@/i18n";

import type { FakeBridge } from "../../../tests/helpers/fakeBridge";
import {
  argsOf,
  element,
  planningProject,
  settle,
  startPlanningTest,
} from "../../../tests/helpers/planningViews";
import { aMindMapNode } from "../../../tests/helpers/records";
import { MindMapView } from "./MindMapView";

const ideas = { id: "map1", name: "Ideas", description: null } as MindMap;

let bridge: FakeBridge;
let nodes: MindMapNode[];

const canvas = () => screen.getByTestId("mind-map-canvas");
const nodeBox = (id: string) => element(`[data-node-id="${id}"]`);

async function openIdeas() {
  render(<MindMapView projectId={planningProject.id} />);
  await settle();
  fireEvent.click(screen.getByText("Ideas"));
  await settle();
}

async function createNode(title: string) {
  fireEvent.change(screen.getByPlaceholderText("Node title..."), { target: { value: title } });
  fireEvent.click(screen.getByRole("button", { name: "Create" }));
  await settle();
}

/** A press on `element` at `from`, moves through `path` and a release at the last point, as a pointer does. */
async function drag(element: HTMLElement, from: [number, number], ...path: [number, number][]) {
  fireEvent.pointerDown(element, { pointerId: 1, button: 0, clientX: from[0], clientY: from[1] });
  for (const [clientX, clientY] of path) fireEvent.pointerMove(window, { pointerId: 1, clientX, clientY });
  const [clientX, clientY] = path.at(-1) ?? from;
  fireEvent.pointerUp(window, { pointerId: 1, clientX, clientY });
  await settle();
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  nodes = [];
  bridge = startPlanningTest((cmd, args) => {
    if (cmd === "get_mind_maps") return [ideas];
    if (cmd === "get_mind_map_nodes") return nodes;
    if (cmd === "create_mind_map_node") {
      return aMindMapNode({
        id: `n${String(args.title)}`,
        title: args.title as string,
        x_position: args.xPosition as number,
        y_position: args.yPosition as number,
      });
    }
    return null;
  });
});

afterEach(() => bridge.uninstall());

describe("the mind-map view", () => {
  it("places the fourth node of a map at (100, 280) and the fifth at (380, 280)", async () => {
    nodes = ["a", "b", "c"].map((id) => aMindMapNode({ id }));
    await openIdeas();
    expect(screen.getByText("3 node(s)")).toBeTruthy();
    for (const title of ["Fourth", "Fifth"]) {
      fireEvent.click(screen.getByRole("button", { name: "Add Node" }));
      await createNode(title);
    }
    expect(
      argsOf(bridge, "create_mind_map_node").map((args) => [args.title, args.xPosition, args.yPosition]),
    ).toEqual([
      ["Fourth", 100, 280],
      ["Fifth", 380, 280],
    ]);
    expect([nodeBox("nFifth").style.left, nodeBox("nFifth").style.top]).toEqual(["380px", "280px"]);
  });

  it("opens the creation box on a click of empty canvas, not of a node", async () => {
    nodes = [aMindMapNode({ id: "a" })];
    await openIdeas();
    fireEvent.click(nodeBox("a"));
    expect(screen.queryByPlaceholderText("Node title...")).toBeNull();
    fireEvent.click(canvas());
    expect(screen.getByText("✨ Create a new node")).toBeTruthy();
    await createNode("First");
    expect(argsOf(bridge, "create_mind_map_node").map((args) => [args.xPosition, args.yPosition])).toEqual([
      [380, 100],
    ]);
  });

  it("stores a node dropped with the pointer at (500, 400) at (400, 350) and draws it there", async () => {
    nodes = [aMindMapNode({ id: "a", x_position: 100, y_position: 100 })];
    await openIdeas();
    await drag(nodeBox("a"), [150, 140], [260, 220], [420, 330], [500, 400]);
    expect(argsOf(bridge, "update_mind_map_node_position")).toEqual([
      { nodeId: "a", projectPath: planningProject.path, xPosition: 400, yPosition: 350 },
    ]);
    expect([nodeBox("a").style.left, nodeBox("a").style.top]).toEqual(["400px", "350px"]);
  });

  it("moves nothing on a click of a node or a press on its delete button", async () => {
    nodes = [aMindMapNode({ id: "a" })];
    await openIdeas();
    await drag(nodeBox("a"), [150, 140], [151, 141]);
    const deleteButton = screen.getByRole("button", { name: "Delete node" });
    await drag(deleteButton, [290, 110], [500, 400]);
    expect(argsOf(bridge, "update_mind_map_node_position")).toEqual([]);
    expect([nodeBox("a").style.left, nodeBox("a").style.top]).toEqual(["100px", "100px"]);
  });

  it("shows the empty map's hints", async () => {
    await openIdeas();
    expect(screen.getByText("Empty Mind Map")).toBeTruthy();
    expect(screen.getByText('Click "Add Node" button or click anywhere on the canvas')).toBeTruthy();
    expect(screen.getByText("Drag nodes to reposition them")).toBeTruthy();
  });
});
