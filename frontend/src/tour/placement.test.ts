// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { placeCard } from "./placement";

const viewport = { width: 1400, height: 900 };

describe("placeCard", () => {
  it.each([
    [
      "below, centred on the anchor",
      { top: 100, left: 500, width: 200, height: 40 },
      "bottom",
      { top: 152, left: 430 },
    ],
    [
      "its opposite when the preferred side does not fit",
      { top: 800, left: 500, width: 200, height: 40 },
      "bottom",
      { top: 588, left: 430 },
    ],
    [
      "left of a right-hand anchor",
      { top: 300, left: 1100, width: 280, height: 300 },
      "left",
      { top: 350, left: 748 },
    ],
    [
      "right of a left-hand anchor",
      { top: 100, left: 0, width: 56, height: 700 },
      "right",
      { top: 350, left: 68 },
    ],
    [
      "the centre when nothing fits",
      { top: 0, left: 0, width: 1400, height: 900 },
      "bottom",
      { top: 350, left: 530 },
    ],
  ] as const)("%s", (_name, anchor, position, spot) => {
    expect(placeCard(anchor, position, viewport)).toEqual(spot);
  });

  it("keeps the centred card 16 px from the top and left in a tiny window", () => {
    expect(
      placeCard({ top: 0, left: 0, width: 10, height: 10 }, "bottom", { width: 300, height: 150 }),
    ).toEqual({ top: 16, left: 16 });
  });
});
