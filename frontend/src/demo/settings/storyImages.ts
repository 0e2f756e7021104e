// SPDX-License-Identifier: MIT
// The demo novel's missing pictures and their generation, one request at a time.

import i18n from "@/i18n";
import type { StoryContent } from "@/records/storyContent";

import { generateImage } from "./demoService";

type Kind = "portrait" | "location" | "item";

interface PendingImage {
  kind: Kind;
  index: number;
  name: string;
  prompt: string;
}

/** Characters with a portrait prompt and no portrait, then locations and world items likewise. */
export function pendingImages(story: StoryContent): PendingImage[] {
  return [
    ...story.characters.map((entry, index) => ({
      kind: "portrait" as const,
      index,
      name: entry.name,
      prompt: entry.portraitPrompt,
      missing: !entry.portraitUrl,
    })),
    ...story.locations.map((entry, index) => ({
      kind: "location" as const,
      index,
      name: entry.name,
      prompt: entry.imagePrompt,
      missing: !entry.imageUrl,
    })),
    ...story.worldItems.map((entry, index) => ({
      kind: "item" as const,
      index,
      name: entry.name,
      prompt: entry.imagePrompt,
      missing: !entry.imageUrl,
    })),
  ]
    .filter((entry) => entry.prompt && entry.missing)
    .map(({ kind, index, name, prompt }) => ({ kind, index, name, prompt }));
}

function withImage(story: StoryContent, image: PendingImage, url: string): StoryContent {
  if (image.kind === "portrait") {
    const characters = story.characters.map((entry, index) =>
      index === image.index ? { ...entry, portraitUrl: url } : entry,
    );
    return { ...story, characters };
  }
  const list = image.kind === "location" ? "locations" : "worldItems";
  const entries = story[list].map((entry, index) =>
    index === image.index ? { ...entry, imageUrl: url } : entry,
  );
  return { ...story, [list]: entries };
}

const STATUS_KEYS: Record<Kind, string> = {
  portrait: "demoSettings.generatingPortrait",
  location: "demoSettings.generatingLocation",
  item: "demoSettings.generatingItem",
};

/**
 * Generates every missing picture of `story` in turn, telling `onStatus` which; a failed request skips
 * its entry. Answers the story with the new addresses and how many were generated.
 */
export async function generateMissingImages(
  story: StoryContent,
  onStatus: (status: string) => void,
): Promise<{ story: StoryContent; generated: number }> {
  let current = story;
  let generated = 0;
  for (const image of pendingImages(story)) {
    onStatus(i18n.t(STATUS_KEYS[image.kind], { name: image.name }));
    try {
      const url = await generateImage(image.prompt, image.name);
      if (url) {
        current = withImage(current, image, url);
        generated += 1;
      }
    } catch (error) {
      console.warn(`[Demo] Picture for ${image.name} failed:`, error);
    }
  }
  return { story: current, generated };
}
