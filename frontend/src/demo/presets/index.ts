// SPDX-License-Identifier: MIT
// The demo novels, in the order the settings panel offers them; the first is the default.

import type { DemoPreset } from "../types";
import { gatsby } from "./gatsby";
import { lighthouseKeeper } from "./lighthouseKeeper";

export const demoPresets: readonly DemoPreset[] = [
  {
    id: "lighthouse-keeper",
    name: "The Last Lighthouse Keeper",
    genre: "Middle Grade Literary Fiction",
    description:
      "A twelve-year-old girl, a grandfather she's never met, and a forty-year-old secret hidden in a Maine lighthouse.",
    content: lighthouseKeeper,
  },
  {
    id: "gatsby",
    name: "The Great Gatsby",
    genre: "Literary Fiction / Jazz Age",
    description:
      "The decadence of the American Dream told through the eyes of a man watching his mysterious neighbor's obsession destroy him.",
    content: gatsby,
  },
];
