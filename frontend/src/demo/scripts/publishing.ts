// SPDX-License-Identifier: MIT
// Demo scripts of the publishing tab: cover, metadata, exports, pricing, translation and the audiobook.

import type { DemoScript, DemoStep } from "../types";
import type { StoryContent } from "@/records/storyContent";
import { annotate, choose, click, navigate, SAMPLE_AUTHOR, scroll, typeInto, wait } from "./steps";

function coverPrompt(story: StoryContent): string {
  return story.coverPrompt === ""
    ? `A book cover for "${story.title}", a ${story.genre} novel`
    : story.coverPrompt;
}

export const coverDesigner: DemoScript = {
  id: "cover-designer",
  name: "Cover Designer",
  description: "Describes a cover and generates it.",
  feature: "Publishing",
  buildSteps: (story) => [
    navigate("publishing", "cover-designer", "Open Cover Designer"),
    wait(1000),
    annotate("Cover Designer -- a professional cover from a description", 2500),
    typeInto("cover-book-title", story.title, "Book title"),
    typeInto("cover-author", SAMPLE_AUTHOR, "Author"),
    typeInto("cover-prompt", coverPrompt(story), "Cover description"),
    click("cover-generate", "Generate the cover"),
    wait(3000),
    annotate("Ready for print and e-book, at the right size for each", 3000),
  ],
};

export const metadataEditor: DemoScript = {
  id: "metadata-editor",
  name: "Metadata Editor",
  description: "Fills in and saves the book's publishing metadata.",
  feature: "Publishing",
  buildSteps: (story) => [
    navigate("publishing", "metadata", "Open Metadata Editor"),
    wait(1000),
    annotate("Metadata Editor -- everything the stores need to know", 2500),
    typeInto("metadata-title", story.title, "Title"),
    typeInto("metadata-author", SAMPLE_AUTHOR, "Author"),
    typeInto("metadata-description", story.logline, "Description"),
    choose("metadata-genre", "Fiction", "Genre"),
    click("metadata-save", "Save"),
    wait(800),
    annotate("Entered once, used in every export", 2500),
  ],
};

export const formatManager: DemoScript = {
  id: "format-manager",
  name: "Format Manager",
  description: "Exports the manuscript as a KDP paperback and as an EPUB.",
  feature: "Publishing",
  buildSteps: () => [
    navigate("publishing", "format-manager", "Open Format Manager"),
    wait(1000),
    annotate("Format Manager -- one click to every publishing format", 2500),
    wait(800),
    annotate("KDP Paperback, KDP Hardcover, EPUB, Kobo EPUB, and Print PDF", 2500, "top"),
    wait(800),
    click("format-export-kdp-paperback", "Export KDP Paperback"),
    wait(800),
    annotate("Exporting with proper formatting, page breaks, and metadata baked in...", 2500, "center"),
    wait(2500),
    click("format-export-epub", "Export EPUB"),
    wait(800),
    annotate("EPUB formatted with reflowable text, chapter breaks, and embedded metadata", 2500, "center"),
    wait(2500),
    annotate("Every format your distributor needs, generated from one manuscript", 3000),
  ],
  buildHighlightSteps: () => [
    navigate("publishing", "format-manager", "Open Format Manager"),
    click("format-export-kdp-paperback", "Export KDP Paperback"),
    wait(1000),
    click("format-export-epub", "Export EPUB"),
    annotate("Every publishing format in one click", 2000, "center"),
  ],
};

export const pricingCalculator: DemoScript = {
  id: "pricing-calculator",
  name: "Pricing Calculator",
  description: "Works out royalties for a paperback and an e-book.",
  feature: "Publishing",
  buildSteps: () => [
    navigate("publishing", "pricing", "Open Pricing Calculator"),
    wait(1000),
    annotate("Pricing Calculator -- know your royalty before you publish", 2500),
    typeInto("pricing-page-count", "320", "Page count"),
    choose("pricing-trim-size", "6x9", "Trim size"),
    typeInto("pricing-paperback-price", "16.99", "Paperback price"),
    typeInto("pricing-ebook-price", "5.99", "E-book price"),
    wait(800),
    annotate("Printing costs and royalties for every channel, as you type", 3000),
  ],
};

const translationHead = (): DemoStep[] => [
  navigate("publishing", "translation", "Open Translation"),
  wait(1000),
  choose("translation-language-select", "es", "Spanish"),
  click("translation-chapter-0", "First chapter"),
  click("translation-translate", "Translate"),
  wait(2500),
];

export const translationTool: DemoScript = {
  id: "translation-tool",
  name: "Translation Tool",
  description: "Translates the first chapter into Spanish and saves it.",
  feature: "Publishing",
  buildSteps: () => [
    ...translationHead(),
    annotate("Translation -- your book in another language, chapter by chapter", 3000),
    scroll("translation-result-pane", 300, 1500),
    click("translation-save", "Save the translation"),
    annotate("Saved beside the original, ready to compile into a translated edition", 3000),
  ],
  buildHighlightSteps: () => [...translationHead(), annotate("Your book, in Spanish", 2000, "center")],
};

export const audiobookStudio: DemoScript = {
  id: "audiobook-studio",
  name: "Audiobook Studio",
  description: "Narrates the first chapters with an AI voice.",
  feature: "Publishing",
  buildSteps: (story) => [
    navigate("publishing", "audiobook-studio", "Open Audiobook Studio"),
    wait(1000),
    annotate("Audiobook Studio -- narration for every chapter", 2500),
    click("audiobook-generate-0", "Narrate chapter 1"),
    wait(3000),
    ...(story.chapters.length > 1 ? [click("audiobook-generate-1", "Narrate chapter 2"), wait(3000)] : []),
    annotate("Natural voices, chapter by chapter, assembled into an audiobook", 3000),
  ],
  buildHighlightSteps: () => [
    navigate("publishing", "audiobook-studio", "Open Audiobook Studio"),
    click("audiobook-generate-0", "Narrate chapter 1"),
    wait(2500),
    annotate("Your book, read aloud", 2000, "center"),
  ],
};
