// SPDX-License-Identifier: MIT
// The page's highlight registry for a test environment that has none, and a stand-in for the geometry of
// highlighted text: every range that covers the word a test points at is drawn around the pointer.

import { vi } from "vitest";

class FakeHighlight extends Set<AbstractRange> {}

export interface FakeHighlights {
  /** The texts of the ranges of the highlight `name`. */
  texts(name: string): string[];
  /** Makes ranges covering `word` report a box around (x, y), and every other range a box elsewhere. */
  pointAt(word: string, x: number, y: number): void;
  uninstall(): void;
}

export function installFakeHighlights(): FakeHighlights {
  const registry = new Map<string, FakeHighlight>();
  vi.stubGlobal("CSS", { highlights: registry });
  vi.stubGlobal("Highlight", FakeHighlight);
  let target = { word: "", x: 0, y: 0 };
  const boxAround = (x: number, y: number) => ({ left: x - 5, right: x + 5, top: y - 5, bottom: y + 5 });
  const own = Object.getOwnPropertyDescriptor(Range.prototype, "getClientRects");
  Object.defineProperty(Range.prototype, "getClientRects", {
    configurable: true,
    value(this: Range) {
      return [this.toString() === target.word ? boxAround(target.x, target.y) : boxAround(-100, -100)];
    },
  });
  return {
    texts: (name) => [...(registry.get(name) ?? [])].map((range) => (range as Range).toString()),
    pointAt: (word, x, y) => (target = { word, x, y }),
    uninstall: () => {
      if (own) Object.defineProperty(Range.prototype, "getClientRects", own);
      else delete (Range.prototype as Partial<Range>).getClientRects;
      vi.unstubAllGlobals();
    },
  };
}
