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
  CARD_HEIGHT,
  CARD_WIDTH,
  type CardPosition,
  type Point,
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
  /** The numbers of a path "M x y Q cx cy ex ey". */
  const pathPoints = (path: string) => {
    const [x = NaN, y = NaN, cx = NaN, cy = NaN, ex = NaN, ey = NaN] = path
      .replace(/[MQ]/g, "")
      .trim()
      .split(/\s+/)
      .map(Number);
    return { start: { x, y }, control: { x: cx, y: cy }, end: { x: ex, y: ey } };
  };
  /** How far `point` lies outside the card at `corner`; 0 on or inside it. */
  const outsideBy = (point: Point, corner: Point) =>
    Math.max(
      corner.x - point.x,
      point.x - corner.x - CARD_WIDTH,
      corner.y - point.y,
      point.y - corner.y - CARD_HEIGHT,
      0,
    );

  it.each([
    ["below right", { x: 100, y: 200 }, { x: 500, y: 400 }],
    ["above left", { x: 700, y: 500 }, { x: 100, y: 150 }],
    ["straight below", { x: 300, y: 100 }, { x: 300, y: 600 }],
    ["beside", { x: 100, y: 300 }, { x: 260, y: 300 }],
  ])("draws a connection %s from corner + (50, 30), ending just outside the target card", (_, from, to) => {
    const { path, label } = connectionGeometry(from, to);
    const { start, control, end } = pathPoints(path);
    expect(start).toEqual({ x: from.x + 50, y: from.y + 30 });
    expect(label).toEqual({ x: (from.x + to.x) / 2 + 50, y: from.y - 10 });
    const gap = outsideBy(end, to);
    expect(gap).toBeGreaterThanOrEqual(1.9);
    expect(gap).toBeLessThanOrEqual(2.2);
    // The cut curve is the first stretch of the whole one (anchor to anchor, bent towards the start's height),
    // up to the parameter t its control gives away.
    const [wholeControl, aim] = [
      { x: (start.x + to.x + 50) / 2, y: start.y },
      { x: to.x + 50, y: to.y + 30 },
    ];
    const t =
      wholeControl.x === start.x
        ? Math.sqrt((end.y - start.y) / (aim.y - start.y))
        : (control.x - start.x) / (wholeControl.x - start.x);
    const onWhole = (a: number, b: number, c: number) => (1 - t) ** 2 * a + 2 * (1 - t) * t * b + t ** 2 * c;
    expect(onWhole(start.x, wholeControl.x, aim.x)).toBeCloseTo(end.x, 0);
    expect(onWhole(start.y, wholeControl.y, aim.y)).toBeCloseTo(end.y, 0);
  });

  it("draws a connection between overlapping cards to the target's anchor", () => {
    expect(connectionGeometry({ x: 100, y: 200 }, { x: 130, y: 220 }).path).toBe(
      "M 150 230 Q 165 230 180 250",
    );
  });

  it.each([
    [0, 1200],
    [4, 1200],
    [5, 1500],
  ])("is at least 1200 pixels wide: %i chapters → %i", (count, width) => {
    expect(canvasWidth(count)).toBe(width);
  });
});
