// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { aSceneCard } from "../../../tests/helpers/records";
import { movedOnto, orderChanges } from "./sceneCards";

/** Cards "a", "b", … with the given order indexes, in that order. */
const cardsAt = (...orders: number[]) =>
  orders.map((order, index) => aSceneCard({ id: String.fromCharCode(97 + index), order_index: order }));

describe("reordering the corkboard's cards", () => {
  const cases = [
    {
      name: "the last of five onto the first moves it to 0 and the others one place on",
      cards: cardsAt(0, 1, 2, 3, 4),
      active: "e",
      over: "a",
      order: ["e", "a", "b", "c", "d"],
      updates: [
        ["e", 0],
        ["a", 1],
        ["b", 2],
        ["c", 3],
        ["d", 4],
      ],
    },
    {
      name: "the second onto the first swaps the two",
      cards: cardsAt(0, 1, 2, 3, 4),
      active: "b",
      over: "a",
      order: ["b", "a", "c", "d", "e"],
      updates: [
        ["b", 0],
        ["a", 1],
      ],
    },
    {
      name: "a card dropped on itself changes nothing while the indexes run 0 to n-1",
      cards: cardsAt(0, 1, 2),
      active: "b",
      over: "b",
      order: ["a", "b", "c"],
      updates: [],
    },
    {
      name: "after a deletion left a gap, any drop renumbers the cards behind it",
      cards: cardsAt(0, 1, 3, 4),
      active: "a",
      over: "a",
      order: ["a", "b", "c", "d"],
      updates: [
        ["c", 2],
        ["d", 3],
      ],
    },
    {
      name: "a card moved down takes the place of the card it was dropped on",
      cards: cardsAt(0, 1, 2, 3),
      active: "a",
      over: "c",
      order: ["b", "c", "a", "d"],
      updates: [
        ["b", 0],
        ["c", 1],
        ["a", 2],
      ],
    },
  ];

  for (const row of cases) {
    it(row.name, () => {
      const copy = movedOnto(row.cards, row.active, row.over);
      expect(copy.map((card) => card.id)).toEqual(row.order);
      expect(orderChanges(copy).map(({ cardId, newOrderIndex }) => [cardId, newOrderIndex])).toEqual(
        row.updates,
      );
    });
  }

  it("leaves the copy as it is when the card passed over is not in it", () => {
    const cards = cardsAt(0, 1);
    expect(movedOnto(cards, "a", "gone").map((card) => card.id)).toEqual(["a", "b"]);
  });
});
