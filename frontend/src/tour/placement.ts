// SPDX-License-Identifier: MIT
// Where the tour card goes beside its anchor.

import type { CardPosition } from "./tourSteps";

export const CARD_WIDTH = 340;
export const CARD_HEIGHT = 200;
const MARGIN = 16;
const GAP = 12;

export interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

export interface Viewport {
  width: number;
  height: number;
}

const opposite: Record<CardPosition, CardPosition> = {
  top: "bottom",
  bottom: "top",
  left: "right",
  right: "left",
};

function candidate(position: CardPosition, anchor: Box): { top: number; left: number } {
  const centreX = anchor.left + anchor.width / 2 - CARD_WIDTH / 2;
  const centreY = anchor.top + anchor.height / 2 - CARD_HEIGHT / 2;
  switch (position) {
    case "bottom":
      return { top: anchor.top + anchor.height + GAP, left: centreX };
    case "top":
      return { top: anchor.top - GAP - CARD_HEIGHT, left: centreX };
    case "left":
      return { top: centreY, left: anchor.left - GAP - CARD_WIDTH };
    case "right":
      return { top: centreY, left: anchor.left + anchor.width + GAP };
  }
}

function fits(spot: { top: number; left: number }, viewport: Viewport): boolean {
  return (
    spot.left >= MARGIN &&
    spot.top >= MARGIN &&
    spot.left + CARD_WIDTH <= viewport.width - MARGIN &&
    spot.top + CARD_HEIGHT <= viewport.height - MARGIN
  );
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(Math.max(value, low), Math.max(low, high));
}

/** The window's centre, no closer than the margin to the top and left edges. */
export function centredCard(viewport: Viewport): { top: number; left: number } {
  return {
    top: Math.max(MARGIN, (viewport.height - CARD_HEIGHT) / 2),
    left: Math.max(MARGIN, (viewport.width - CARD_WIDTH) / 2),
  };
}

/** Tries the step's position, its opposite, then bottom, top, right, left; else the centre. */
export function placeCard(
  anchor: Box,
  preferred: CardPosition,
  viewport: Viewport,
): { top: number; left: number } {
  const order: CardPosition[] = [preferred, opposite[preferred], "bottom", "top", "right", "left"];
  for (const position of order) {
    const spot = candidate(position, anchor);
    if (fits(spot, viewport)) {
      return {
        top: clamp(spot.top, MARGIN, viewport.height - MARGIN - CARD_HEIGHT),
        left: clamp(spot.left, MARGIN, viewport.width - MARGIN - CARD_WIDTH),
      };
    }
  }
  return centredCard(viewport);
}
