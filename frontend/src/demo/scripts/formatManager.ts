// SPDX-License-Identifier: MIT
// The format manager walk-through: one click to each publishing format.

import type { DemoScript, DemoStep } from "../types";

const steps = (): DemoStep[] => [
  { type: "navigate", tab: "publishing", view: "format-manager", label: "Open Format Manager" },
  { type: "wait", ms: 1000 },
  { type: "annotation", text: "Format Manager -- one click to every publishing format", duration: 2500 },
  { type: "wait", ms: 800 },
  {
    type: "annotation",
    text: "KDP Paperback, KDP Hardcover, EPUB, Kobo EPUB, and Print PDF",
    position: "top",
    duration: 2500,
  },
  { type: "wait", ms: 800 },
  { type: "click", selector: "format-export-kdp-paperback", label: "Export KDP Paperback" },
  { type: "wait", ms: 800 },
  {
    type: "annotation",
    text: "Exporting with proper formatting, page breaks, and metadata baked in...",
    position: "center",
    duration: 2500,
  },
  { type: "wait", ms: 2500 },
  { type: "click", selector: "format-export-epub", label: "Export EPUB" },
  { type: "wait", ms: 800 },
  {
    type: "annotation",
    text: "EPUB formatted with reflowable text, chapter breaks, and embedded metadata",
    position: "center",
    duration: 2500,
  },
  { type: "wait", ms: 2500 },
  {
    type: "annotation",
    text: "Every format your distributor needs, generated from one manuscript",
    duration: 3000,
  },
];

export const formatManagerScript: DemoScript = {
  id: "format-manager",
  name: "Format Manager",
  description: "Exports the manuscript to every publishing format.",
  feature: "Publishing",
  buildSteps: steps,
};
