// SPDX-License-Identifier: MIT
// The book metadata form's rules: its defaults, the chip lists and the three fixed choice lists.

import type { BookMetadata } from "@/api/records";

export const KEYWORD_LIMIT = 7;
export const CATEGORY_LIMIT = 3;
/** The description length the counter shows against; longer descriptions still save. */
export const DESCRIPTION_GUIDE = 4000;

/** The form of a project without a stored record: the title is the project's name. */
export function defaultMetadata(projectName: string | null): BookMetadata {
  return {
    title: projectName ?? "",
    subtitle: "",
    author: "",
    description: "",
    keywords: [],
    genre: "",
    isbn13: "",
    isbn10: "",
    publisher: "",
    publication_date: "",
    language: "English",
    pages: 0,
    age_rating: "General",
    series: "",
    series_number: "",
    categories: [],
  };
}

/**
 * The chip list after adding `entry`: trimmed, and refused (the same list answered) when blank, already
 * present or over `limit`.
 */
export function addChip(list: readonly string[], entry: string, limit: number): readonly string[] {
  const chip = entry.trim();
  if (chip === "" || list.includes(chip) || list.length >= limit) return list;
  return [...list, chip];
}

export function removeChip(list: readonly string[], chip: string): string[] {
  return list.filter((entry) => entry !== chip);
}

/** One entry of a choice list: the stored value and the key of the text shown for it. */
export interface Choice {
  value: string;
  title: string;
}

export const languageChoices: readonly Choice[] = [
  { value: "English", title: "metadataEditor.languages.english" },
  { value: "Spanish", title: "metadataEditor.languages.spanish" },
  { value: "French", title: "metadataEditor.languages.french" },
  { value: "German", title: "metadataEditor.languages.german" },
  { value: "Italian", title: "metadataEditor.languages.italian" },
  { value: "Portuguese", title: "metadataEditor.languages.portuguese" },
  { value: "Other", title: "metadataEditor.languages.other" },
];

export const genreChoices: readonly Choice[] = [
  { value: "", title: "metadataEditor.genres.select" },
  { value: "Fiction", title: "metadataEditor.genres.fiction" },
  { value: "Mystery", title: "metadataEditor.genres.mystery" },
  { value: "Romance", title: "metadataEditor.genres.romance" },
  { value: "SciFi", title: "metadataEditor.genres.sciFi" },
  { value: "Fantasy", title: "metadataEditor.genres.fantasy" },
  { value: "Horror", title: "metadataEditor.genres.horror" },
  { value: "Historical", title: "metadataEditor.genres.historical" },
  { value: "Literary", title: "metadataEditor.genres.literary" },
  { value: "NonFiction", title: "metadataEditor.genres.nonFiction" },
  { value: "Biography", title: "metadataEditor.genres.biography" },
  { value: "SelfHelp", title: "metadataEditor.genres.selfHelp" },
  { value: "Other", title: "metadataEditor.genres.other" },
];

export const ageRatingChoices: readonly Choice[] = [
  { value: "General", title: "metadataEditor.ageRatings.general" },
  { value: "Teen", title: "metadataEditor.ageRatings.teen" },
  { value: "YoungAdult", title: "metadataEditor.ageRatings.youngAdult" },
  { value: "Adult", title: "metadataEditor.ageRatings.adult" },
  { value: "Mature", title: "metadataEditor.ageRatings.mature" },
];
