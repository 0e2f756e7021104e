// SPDX-License-Identifier: MIT
// Demo scripts of the manuscript editor's AI edits; the screens show the demo novel's scripted answers.

import type { DemoScript, DemoStep } from "../types";
import { annotate, click, navigate, scroll, wait } from "./steps";

const openManuscript = (): DemoStep[] => [navigate("chapters", undefined, "Open the manuscript"), wait(800)];

const devEditHead = (): DemoStep[] => [
  ...openManuscript(),
  annotate("Developmental Edit -- an editorial letter on the whole manuscript", 3000),
  { type: "openDevEdit", label: "Open Developmental Edit" },
  click("dev-edit-start", "Start the edit"),
  wait(2000),
];

export const developmentalEdit: DemoScript = {
  id: "developmental-edit",
  name: "Developmental Edit",
  description: "Runs a developmental edit of the manuscript, reads the report and asks a follow-up question.",
  feature: "Editor",
  buildSteps: (story) => [
    ...devEditHead(),
    annotate("Structure, character, pacing and theme in one report", 3000),
    scroll("dev-edit-results", 1200, 2500),
    annotate("Every note comes with a concrete suggestion", 2500),
    {
      type: "devEditFollowUp",
      question: story.devEditFollowUp.question,
      response: story.devEditFollowUp.response,
    },
    annotate("Ask follow-up questions about any note", 2500),
  ],
  buildHighlightSteps: () => [
    navigate("chapters", undefined, "Open the manuscript"),
    { type: "openDevEdit", label: "Open Developmental Edit" },
    click("dev-edit-start", "Start the edit"),
    // The report arrives 2.5 s after the start.
    wait(3000),
    scroll("dev-edit-results", 1200, 1500),
    annotate("A full editorial letter in minutes", 2000, "center"),
  ],
};

export const lineEdit: DemoScript = {
  id: "line-edit",
  name: "Line Edit",
  description: "Runs a line edit and walks through the rewrite suggested for each sentence.",
  feature: "Editor",
  buildSteps: () => [
    ...openManuscript(),
    annotate("Line Edit -- sentence by sentence", 2500),
    { type: "openLineEdit", label: "Open Line Edit" },
    annotate("Each card shows the original, a rewrite and why", 3000),
    scroll("line-edit-results", 400, 1500),
    wait(800),
    scroll("line-edit-results", 400, 1500),
    annotate("Accept, reject or adjust each rewrite", 2500),
  ],
};

export const copyEdit: DemoScript = {
  id: "copy-edit",
  name: "Copy Edit",
  description: "Runs a copy edit of the chapter and compares it with the original beside the editor's notes.",
  feature: "Editor",
  buildSteps: () => [
    ...openManuscript(),
    annotate("Copy Edit -- grammar, punctuation and consistency", 2500),
    { type: "openCopyEdit", label: "Open Copy Edit" },
    click("copy-edit-start", "Start the copy edit"),
    wait(2000),
    annotate("The original and the corrected text side by side", 3000),
    scroll("copy-edit-results", 500, 1500),
    wait(800),
    scroll("copy-edit-results", 500, 1500),
    annotate("Editorial notes and queries explain every change", 2500),
  ],
};
