// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { defaultPricingInputs, dollars, pricingFigures, type PricingInputs } from "./pricing";

function shown(changes: Partial<PricingInputs> = {}) {
  const figures = pricingFigures({ ...defaultPricingInputs, ...changes });
  return {
    paperbackCost: dollars(figures.paperback.printCost),
    hardcoverCost: dollars(figures.hardcover.printCost),
    paperbackRoyalty: dollars(figures.paperback.royalty),
    hardcoverRoyalty: dollars(figures.hardcover.royalty),
    ebookRoyalty: dollars(figures.ebook.royalty),
    ebookRate: figures.ebook.rate,
    expanded: dollars(figures.paperback.expanded),
    paperbackMinimum: dollars(figures.paperback.minimumPrice),
    hardcoverMinimum: dollars(figures.hardcover.minimumPrice),
    earnings: figures.earnings.map(dollars),
    platform: dollars(figures.ebook.platformRoyalty),
  };
}

describe("the pricing figures", () => {
  it("shows the defaults to the cent, earnings by the double's own rounding", () => {
    expect(shown()).toEqual({
      paperbackCost: "$4.45",
      hardcoverCost: "$7.25",
      paperbackRoyalty: "$5.12",
      hardcoverRoyalty: "$10.64",
      ebookRoyalty: "$3.34",
      ebookRate: 0.7,
      expanded: "$3.42",
      paperbackMinimum: "$7.43",
      hardcoverMinimum: "$12.09",
      earnings: ["$42.33", "$211.67", "$423.35", "$2116.75"],
      platform: "$3.49",
    });
  });

  it("lets a colour paperback's royalty go below zero", () => {
    const colour = shown({ interior: "color" });
    expect(colour.paperbackCost).toBe("$18.85");
    expect(colour.paperbackRoyalty).toBe("$-3.52");
  });

  it.each([
    ["2.99", "$1.94", 0.7],
    ["9.99", "$6.84", 0.7],
    ["10.00", "$3.35", 0.35],
    ["1.99", "$0.70", 0.35],
  ])("gives an e-book at %s a royalty of %s", (ebookPrice, royalty, rate) => {
    const figures = shown({ ebookPrice });
    expect(figures.ebookRoyalty).toBe(royalty);
    expect(figures.ebookRate).toBe(rate);
  });

  it.each(["", "abc"])("counts a page count of %j as no pages", (pageCount) => {
    const figures = shown({ pageCount });
    expect([figures.paperbackCost, figures.hardcoverCost]).toEqual(["$0.85", "$3.65"]);
  });

  it("reads a page count as a whole number", () => {
    expect(shown({ pageCount: "300.9" }).paperbackCost).toBe("$4.45");
  });

  it("shows a dash for every figure that needs a price it cannot read, and keeps the others", () => {
    const figures = shown({ paperbackPrice: "", ebookPrice: "x" });
    expect(figures.paperbackRoyalty).toBe("—");
    expect(figures.expanded).toBe("—");
    expect(figures.ebookRoyalty).toBe("—");
    expect(figures.ebookRate).toBeNull();
    expect(figures.platform).toBe("—");
    expect(figures.earnings).toEqual(["—", "—", "—", "—"]);
    expect(figures.paperbackMinimum).toBe("$7.43");
    expect(figures.hardcoverRoyalty).toBe("$10.64");
  });

  it("uses no trim size in any formula", () => {
    expect(shown({ trimSize: "8.5x11" })).toEqual(shown());
  });
});
