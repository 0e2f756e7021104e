// SPDX-License-Identifier: MIT
import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import "@/i18n";

import { characterPresence, presenceRuns } from "./characterPresence";
import { tensionLabel, tensionScore } from "./pacing";
import { ScaffoldCharacterChart } from "./ScaffoldCharacterChart";
import type { ProposalChapter, ScaffoldProposal } from "./scaffoldModel";

const aChapter = (
  order: number,
  summary: string,
  fields: Partial<ProposalChapter> = {},
): ProposalChapter => ({
  title: `Title ${order}`,
  order,
  summary,
  goals: [],
  suggestedWordCount: 4000,
  structuralRole: "",
  keyBeats: [],
  scenes: [],
  ...fields,
});

describe("tension", () => {
  it.each([
    ["battle and setup", aChapter(1, "The setup ends in a battle."), 9, "Intense"],
    ["none of the words", aChapter(1, "They eat soup."), 3, "Moderate"],
    ["the role Act 3 - Climax", aChapter(1, "Quiet.", { structuralRole: "Act 3 - Climax" }), 10, "Intense"],
    ["an act 3 role alone", aChapter(1, "Quiet.", { structuralRole: "Act 3 - Fallout" }), 6, "Rising"],
    ["a midpoint role", aChapter(1, "Quiet.", { structuralRole: "Midpoint" }), 7, "High"],
    ["a word that starts a longer one", aChapter(1, "Two battles are fought."), 9, "Intense"],
    [
      "a word in a scene's purpose",
      aChapter(1, "Quiet.", {
        scenes: [{ title: "", summary: "", suggestedWordCount: 0, purpose: "Betrayal" }],
      }),
      8,
      "High",
    ],
    ["war inside toward and software", aChapter(1, "They walk toward the software office."), 3, "Moderate"],
    ["test inside latest and greatest", aChapter(1, "Her latest and greatest work."), 3, "Moderate"],
  ])("scores %s", (_, chapter, score, label) => {
    expect(tensionScore(chapter)).toBe(score);
    expect(tensionLabel(score)).toBe(label);
  });
});

describe("character presence", () => {
  it("keeps a name in two chapters or three times in one, and drops common and outline words", () => {
    const found = characterPresence([
      aChapter(1, "Mara meets Ivo. Ivo smiles. The Chapter ends.", { keyBeats: ["Odd Odd Odd"] }),
      aChapter(2, "Mara sails. Purpose unclear. While Tom waits."),
    ]);
    expect(found.map((entry) => [entry.name, entry.chapters])).toEqual([
      ["Mara", [1, 2]],
      ["Odd", [1]],
    ]);
  });

  it("draws the ten names in the most chapters, in order of first appearance on ties", () => {
    const names = ["Ada", "Bea", "Cal", "Dov", "Eli", "Fay", "Gus", "Hal", "Ida", "Jon", "Kit"];
    // Kit is in three chapters, the others in two.
    const chapters = [aChapter(1, names.join(" ")), aChapter(2, names.join(" ")), aChapter(3, "Kit")];
    const found = characterPresence(chapters);
    expect(found.map((entry) => entry.name)).toEqual(["Kit", ...names.slice(0, 9)]);

    const proposal: ScaffoldProposal = { overallSummary: "", totalWordCount: 0, themes: [], chapters };
    const { container } = render(<ScaffoldCharacterChart proposal={proposal} />);
    expect(screen.getByText("10 characters detected")).toBeTruthy();
    expect(container.querySelectorAll("[data-character-row]")).toHaveLength(10);
    expect(container.querySelectorAll("[data-character-strip]")).toHaveLength(5);
    expect(container.querySelector("[data-character-strip=Kit]")?.textContent).toContain(
      "appears in 3 of 3 chapters",
    );
  });

  it("joins appearances at most two chapters apart", () => {
    expect(presenceRuns([1, 2, 4, 8, 9, 13])).toEqual([
      [1, 2, 4],
      [8, 9],
    ]);
  });

  it("says so when no names recur", () => {
    const proposal: ScaffoldProposal = {
      overallSummary: "",
      totalWordCount: 0,
      themes: [],
      chapters: [aChapter(1, "Rain.")],
    };
    render(<ScaffoldCharacterChart proposal={proposal} />);
    expect(screen.getByText("No character names detected in the scaffold summaries.")).toBeTruthy();
  });
});
