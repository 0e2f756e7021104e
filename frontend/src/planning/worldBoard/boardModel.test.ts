// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { aChapter, aCharacter, aLocation, aWorldItem } from "../../../tests/helpers/records";
import {
  boardCards,
  canvasWidth,
  connectionGeometry,
  isBoardObject,
  parseBoardState,
  placeMissing,
  type CardPosition,
} from "./boardModel";

const chapters = [aChapter({ id: "ch-a" }), aChapter({ id: "ch-b" }), aChapter({ id: "ch-c" })];

describe("placing cards without a position", () => {
  it("puts each kind in its band of its first-appearance chapter's column, wrapping every five rows", () => {
    const cards = boardCards({
      characters: [
        aCharacter({ id: "c0", first_appearance_chapter_id: "ch-c" }),
        aCharacter({ id: "c1" }),
        aCharacter({ id: "c2", first_appearance_chapter_id: "gone" }),
        ...["c3", "c4"].map((id) => aCharacter({ id })),
        aCharacter({ id: "c5", first_appearance_chapter_id: "ch-b" }),
      ],
      locations: [aLocation({ id: "l0", first_appearance_chapter_id: "ch-b" })],
      worldItems: [aWorldItem({ id: "artifact", item_type: "artifact" }), aWorldItem({ id: "w1" })],
    });
    const placed = placeMissing([], cards, chapters).map(({ id, x, y, chapterId }) => [id, x, y, chapterId]);
    expect(placed).toEqual([
      ["character-c0", 650, 150, "ch-c"],
      // No first appearance: the first chapter's column.
      ["character-c1", 50, 230, "ch-a"],
      // A chapter not found: x 50.
      ["character-c2", 50, 310, "gone"],
      ["character-c3", 50, 390, "ch-a"],
      ["character-c4", 50, 470, "ch-a"],
      // The sixth character starts the band again.
      ["character-c5", 350, 150, "ch-b"],
      ["location-l0", 350, 400, "ch-b"],
      // The artifact is no object and takes no place in the objects' count.
      ["object-w1", 50, 650, "ch-a"],
    ]);
  });

  it("never moves a placed card and answers the same list when nothing is missing", () => {
    const kept: CardPosition = { id: "character-c1", type: "character", x: 777, y: 5, chapterId: null };
    const cards = boardCards({
      characters: [aCharacter({ id: "c0" }), aCharacter({ id: "c1" })],
      locations: [],
      worldItems: [],
    });
    const placed = placeMissing([kept], cards, []);
    expect(placed).toEqual([kept, { id: "character-c0", type: "character", x: 50, y: 150, chapterId: null }]);
    expect(placeMissing(placed, cards, [])).toBe(placed);
  });
});

describe("objects on the board", () => {
  it.each([
    [{ item_type: "artifact" }, false],
    [{ item_type: "faction" }, false],
    [{ item_type: null }, true],
    [{ item_type: "" }, true],
    [{ item_type: "Magic Weapon" }, true],
    [{ item_type: "Everyday OBJECT" }, true],
    [{ item_type: null, type: "weapon" }, true],
  ])("%o shown: %s", (fields, shown) => {
    expect(isBoardObject({ ...aWorldItem(), ...fields })).toBe(shown);
  });
});

describe("the stored board", () => {
  it("drops the entries that lack what the board needs and keeps the rest exactly", () => {
    const stored = JSON.stringify({
      positions: [
        { id: "character-a", type: "character", x: 10, y: 20, chapterId: "ch-a" },
        { id: "location-b", type: "location", x: 1.5, y: 0, chapterId: null },
        { type: "character", x: 1, y: 1 },
        { id: "character-c", x: 1, y: 1 },
        { id: "character-d", type: "character", x: "1", y: 1 },
        { id: "character-e", type: "dragon", x: 1, y: 1 },
        null,
        "object-f",
      ],
      connections: [
        { id: "conn-1", fromId: "character-a", toId: "location-b", type: "related", label: "lives in" },
        { id: "conn-2", fromId: "character-a", toId: "location-b", type: "related" },
        { id: "conn-3", fromId: "character-a" },
      ],
      canvasTexts: [
        { id: "text-1", x: 5, y: 6, text: "Winter" },
        { id: "text-2", x: 5, text: "lost" },
      ],
    });
    expect(parseBoardState(stored)).toEqual({
      positions: [
        { id: "character-a", type: "character", x: 10, y: 20, chapterId: "ch-a" },
        { id: "location-b", type: "location", x: 1.5, y: 0, chapterId: null },
      ],
      connections: [
        { id: "conn-1", fromId: "character-a", toId: "location-b", type: "related", label: "lives in" },
        { id: "conn-2", fromId: "character-a", toId: "location-b", type: "related" },
      ],
      canvasTexts: [{ id: "text-1", x: 5, y: 6, text: "Winter" }],
    });
  });

  it.each([null, "not json", "[1, 2]", '{"positions": 3}'])("%s reads as an empty board", (stored) => {
    expect(parseBoardState(stored)).toEqual({ positions: [], connections: [], canvasTexts: [] });
  });
});

describe("the canvas", () => {
  it("draws a connection from corner + (50, 30) bent towards the start's height, the label above the start", () => {
    expect(connectionGeometry({ x: 100, y: 200 }, { x: 500, y: 400 })).toEqual({
      path: "M 150 230 Q 350 230 550 430",
      label: { x: 350, y: 190 },
    });
  });

  it.each([
    [0, 1200],
    [4, 1200],
    [5, 1500],
  ])("is at least 1200 pixels wide: %i chapters → %i", (count, width) => {
    expect(canvasWidth(count)).toBe(width);
  });
});
