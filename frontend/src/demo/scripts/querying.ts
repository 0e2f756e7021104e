// SPDX-License-Identifier: MIT
// Demo scripts of the query tab: the letter, synopsis, pitch and comparable titles, and the tracker.

import type { DemoScript, DemoStep } from "../types";
import type { StoryContent } from "@/records/storyContent";
import { annotate, choose, click, fullGenre, navigate, scroll, typeInto, wait } from "./steps";

/** The themes typed into the comparable-title search: the mind map's branches. */
function themes(story: StoryContent): string {
  return story.mindMap.branches.map((branch) => branch.label.toLowerCase()).join(", ");
}

const openLetterBuilder = (): DemoStep[] => [
  navigate("query", "query-letter", "Open Query Letter Builder"),
  wait(1000),
];

export const queryLetterBuilder: DemoScript = {
  id: "query-letter-builder",
  name: "Query Letter Builder",
  description: "Fills in the book's details and drafts a query letter for literary agents.",
  feature: "Querying",
  buildSteps: (story) => [
    ...openLetterBuilder(),
    annotate("Query Letter Builder -- a pitch-perfect letter to agents", 2500),
    typeInto("query-letter-book-title", story.title, "Book title"),
    typeInto("query-letter-genre", fullGenre(story), "Genre"),
    typeInto("query-letter-word-count", String(story.targetWordCount), "Word count"),
    annotate("One click drafts the letter from your manuscript", 2500),
    click("query-letter-generate", "Generate the letter"),
    wait(2500),
    scroll("query-letter-content", 400, 2000),
    annotate("Hook, story, credentials and comps, in the shape agents expect", 3000),
  ],
  buildHighlightSteps: (story) => [
    ...openLetterBuilder(),
    typeInto("query-letter-book-title", story.title, "Book title"),
    click("query-letter-generate", "Generate the letter"),
    // The letter arrives 2 s after the click.
    wait(2500),
    scroll("query-letter-content", 400, 1500),
    annotate("A query letter, ready to send", 2000, "center"),
  ],
};

export const synopsisGenerator: DemoScript = {
  id: "synopsis-generator",
  name: "Synopsis Generator",
  description: "Generates a one-page synopsis of the whole story.",
  feature: "Querying",
  buildSteps: () => [
    navigate("query", "synopsis", "Open Synopsis Generator"),
    wait(1000),
    annotate("Synopsis Generator -- the whole plot, beginning to end", 2500),
    choose("synopsis-type-select", "one-page", "One-page synopsis"),
    click("synopsis-generate", "Generate the synopsis"),
    wait(2500),
    scroll("synopsis-content", 400, 2000),
    annotate("One page, every turn of the plot, the ending included", 3000),
  ],
};

export const pitchGenerator: DemoScript = {
  id: "pitch-generator",
  name: "Pitch Generator",
  description: "Generates a logline and an elevator pitch.",
  feature: "Querying",
  buildSteps: () => [
    navigate("query", "pitch", "Open Pitch Generator"),
    wait(1000),
    annotate("Pitch Generator -- your book in a sentence", 2500),
    click("pitch-type-logline", "Logline"),
    click("pitch-generate", "Generate the logline"),
    wait(2000),
    annotate("A logline for your query and your pitch sessions", 2500),
    click("pitch-type-elevator", "Elevator pitch"),
    click("pitch-generate", "Generate the elevator pitch"),
    wait(2000),
    annotate("And a thirty-second elevator pitch for conferences", 2500),
  ],
};

export const compTitleFinder: DemoScript = {
  id: "comp-title-finder",
  name: "Comp Title Finder",
  description: "Searches for comparable titles by genre and themes.",
  feature: "Querying",
  buildSteps: (story) => [
    navigate("query", "comp-titles", "Open Comp Title Finder"),
    wait(1000),
    annotate("Comp Title Finder -- the books yours sits beside", 2500),
    typeInto("comp-finder-genre", fullGenre(story), "Genre"),
    typeInto("comp-finder-themes", themes(story), "Themes"),
    click("comp-finder-search", "Find comparable titles"),
    wait(2500),
    annotate("Recent, well-matched comps with the reason each one fits", 3000),
  ],
};

export const queryTracker: DemoScript = {
  id: "query-tracker",
  name: "Query Tracker",
  description: "Shows the submission tracker and its response analytics.",
  feature: "Querying",
  buildSteps: () => [
    navigate("query", "tracker", "Open Query Tracker"),
    wait(1000),
    annotate("Query Tracker -- every submission in one place", 2500),
    annotate("Status, responses and follow-up dates for each agent", 3000, "top"),
    annotate("Response statistics show which letters are working", 3000),
  ],
};
