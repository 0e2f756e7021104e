// SPDX-License-Identifier: MIT
import { afterEach, describe, expect, it } from "vitest";

import { TourSteps, searchStep } from "./tourSteps";

function addAnchors(...names: string[]) {
  for (const name of names) {
    const element = document.createElement("div");
    element.dataset.tour = name;
    document.body.append(element);
  }
}

afterEach(() => {
  document.body.innerHTML = "";
});

describe("searchStep", () => {
  it("starts on the welcome step when no anchor is on the page", () => {
    expect(searchStep(0, 1)).toBe(0);
    expect(searchStep(1, 1)).toBe(TourSteps.length - 1);
  });

  it("skips a missing anchor in both directions", () => {
    addAnchors(
      "sidebar-icon-bar",
      "top-bar-tools",
      "editor-area",
      "editor-toolbar",
      "mode-selector",
      "story-bible",
    );
    const rightSidebar = TourSteps.findIndex((step) => step.id === "right-sidebar");
    expect(searchStep(rightSidebar, 1)).toBe(rightSidebar + 1);
    expect(searchStep(rightSidebar, -1)).toBe(rightSidebar - 1);
  });

  it("finds nothing before the first step", () => {
    expect(searchStep(-1, -1)).toBe(-1);
  });
});
