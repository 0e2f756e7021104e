// SPDX-License-Identifier: MIT
// Every text key the interface looks up exists in the English pack, so no screen shows a bare key.
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";

import { TourSteps } from "@/tour/tourSteps";

import { en } from "./en";

const sourceRoot = join(import.meta.dirname, "..", "..");

function sourceFiles(folder: string): string[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) ? [path] : [];
  });
}

/** Literal keys passed to t(…) or written as `title`/`text` keys of static tables ("namespace.key"). */
function usedKeys(): string[] {
  const keys = new Set<string>();
  const pattern = /(?:\bt\(|\btitle: |\btext: )"([a-zA-Z]+\.[a-zA-Z_.]+)"/g;
  for (const file of sourceFiles(sourceRoot)) {
    for (const match of readFileSync(file, "utf8").matchAll(pattern)) {
      keys.add(match[1] as string);
    }
  }
  for (const step of TourSteps) {
    keys.add(step.titleKey);
    keys.add(step.textKey);
  }
  return [...keys].sort();
}

function lookUp(key: string): unknown {
  return key
    .split(".")
    .reduce<unknown>((node, part) => (node as Record<string, unknown> | undefined)?.[part], en);
}

/** The namespaces every pack is written against, in the pack's order. */
const NAMESPACES = [
  "common",
  "topBar",
  "sidebar",
  "colors",
  "planning",
  "querying",
  "publishingNav",
  "translation",
  "wordGoal",
  "languageSwitcher",
  "settings",
  "editor",
  "toolbar",
  "findReplace",
  "rightSidebar",
  "entityCard",
  "imageGeneration",
  "worldBuilding",
  "characterDb",
  "magicScaffold",
  "corkboard",
  "timeline",
  "structure",
  "mindMap",
  "plotForks",
  "coverDesigner",
  "formatManager",
  "isbnManager",
  "pricingCalc",
  "metadataEditor",
  "readAloud",
  "audiobookStudio",
  "bookTrailer",
  "responseAnalyzer",
  "sceneCard",
  "settingsModal",
  "queryLetterBuilder",
  "synopsisGenerator",
  "pitchGenerator",
  "compTitleFinder",
  "queryTracker",
  "abTesting",
  "emailComposer",
  "storyBibleBuilder",
  "storyBibleViewer",
  "storyBibleEditor",
  "chatCarousel",
  "auth",
  "emailVerification",
  "forgotPassword",
  "resetPassword",
  "home",
  "guestBanner",
  "projectView",
  "recentProjects",
  "versionControl",
  "wordCountBar",
  "comments",
  "lineEdit",
  "devEdit",
  "copyEdit",
  "problemsPanel",
  "selectionAI",
  "copyEditReview",
  "update",
  "tour",
  "aiErrors",
  "aiProgress",
  "cloudSync",
  "demoSettings",
  "menu",
  "checker",
  "spellingSettings",
  "projectSearch",
  "manuscriptReport",
  "chapterTools",
  "chapterOutline",
  "backupSettings",
  "autocompletePlugin",
];

describe("the English pack", () => {
  it("uses only the namespaces the packs are written against", () => {
    expect(NAMESPACES).toHaveLength(79);
    expect(Object.keys(en).filter((namespace) => !NAMESPACES.includes(namespace))).toEqual([]);
  });

  it("holds a text for every key the interface uses", () => {
    const keys = usedKeys();
    expect(keys.length).toBeGreaterThan(40);
    // A counted key lives as its plural forms ("key_one", "key_other").
    const found = (key: string) =>
      typeof lookUp(key) === "string" || typeof lookUp(`${key}_other`) === "string";
    expect(keys.filter((key) => !found(key))).toEqual([]);
  });
});
