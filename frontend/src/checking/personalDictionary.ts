// SPDX-License-Identifier: MIT
// The writer's own accepted words, per project and editing locale, in the web view's local storage. Every
// operation reads the stored list afresh, so all views see each change at once.

import { dialog, fs } from "@/bridge";
import { windowEvents } from "@/events/windowEvents";

export const DEFAULT_DICTIONARY_LOCALE = "en-US";
const KEY_PREFIX = "personal_dict_";

/** The storage key of one dictionary; a missing or blank project id stands for "default". */
export function dictionaryKey(
  projectId: string | null | undefined,
  locale = DEFAULT_DICTIONARY_LOCALE,
): string {
  const id = projectId?.trim() || "default";
  return `${KEY_PREFIX}${id}_${locale}`;
}

function readWords(key: string): Set<string> {
  const text = window.localStorage.getItem(key);
  if (text === null) return new Set();
  try {
    const parsed: unknown = JSON.parse(text);
    if (!Array.isArray(parsed)) throw new TypeError(`${key} holds no list`);
    return new Set(parsed.filter((word): word is string => typeof word === "string"));
  } catch (error) {
    console.warn("Failed to load personal dictionary:", error);
    return new Set();
  }
}

function writeWords(key: string, words: Set<string>): void {
  try {
    window.localStorage.setItem(key, JSON.stringify([...words]));
  } catch (error) {
    console.warn("Failed to save personal dictionary:", error);
  }
}

/** Reads the dictionary, applies `change` and writes it back; then tells the open editors. */
function changeWords(
  projectId: string | null | undefined,
  locale: string,
  change: (words: Set<string>) => void,
) {
  const key = dictionaryKey(projectId, locale);
  const words = readWords(key);
  change(words);
  writeWords(key, words);
  windowEvents.emit("vorlith:personal-dictionary-changed");
}

/** The words of a dictionary file: no Hunspell count line, no affix flags, no comments. */
export function parseDictionaryFile(text: string): string[] {
  const lines = text
    .split(/\r?\n/)
    .map((line) => line.trim())
    .filter((line) => line !== "");
  if (/^\d+$/.test(lines[0] ?? "")) lines.shift();
  return lines
    .map((line) => line.replace(/\/.*/, "").trim())
    .filter((word) => word !== "" && !word.startsWith("#"));
}

/** A dictionary file's text: a ".dic" file starts with the number of words; one word a line after that. */
export function dictionaryFileText(words: readonly string[], fileName: string): string {
  const body = words.map((word) => `${word}\n`).join("");
  return fileName.toLowerCase().endsWith(".dic") ? `${words.length}\n${body}` : body;
}

/** The file picker's filter of dictionary files, under the name `filterName`. */
function dictionaryFilters(filterName: string) {
  return [{ name: filterName, extensions: ["dic", "txt"] }];
}

/** Imports a dictionary file the writer picks; answers the number of words read, or null when cancelled. */
async function importFile(
  projectId: string | null,
  locale: string,
  filterName: string,
): Promise<number | null> {
  const picked = await dialog.open({ multiple: false, filters: dictionaryFilters(filterName) });
  const path = Array.isArray(picked) ? picked[0] : picked;
  if (!path) return null;
  const words = parseDictionaryFile(await fs.readTextFile(path));
  PersonalDictionary.importWords(words, projectId, locale);
  return words.length;
}

/** Writes the sorted words to a file the writer picks ("user.dic" suggested); answers the number of
 *  words written, or null when cancelled. */
async function exportFile(
  projectId: string | null,
  locale: string,
  filterName: string,
): Promise<number | null> {
  const path = await dialog.save({ defaultPath: "user.dic", filters: dictionaryFilters(filterName) });
  if (!path) return null;
  const words = PersonalDictionary.list(projectId, locale);
  await fs.writeFile(path, new TextEncoder().encode(dictionaryFileText(words, path)));
  return words.length;
}

export const PersonalDictionary = {
  /** The words, in the locale's alphabetical order. */
  list(projectId?: string | null, locale = DEFAULT_DICTIONARY_LOCALE): string[] {
    const collator = new Intl.Collator(locale);
    return [...readWords(dictionaryKey(projectId, locale))].sort(collator.compare);
  },

  add(word: string, projectId?: string | null, locale = DEFAULT_DICTIONARY_LOCALE): void {
    changeWords(projectId, locale, (words) => words.add(word.toLowerCase()));
  },

  remove(word: string, projectId?: string | null, locale = DEFAULT_DICTIONARY_LOCALE): void {
    changeWords(projectId, locale, (words) => words.delete(word.toLowerCase()));
  },

  /** Adds every non-blank word, trimmed and in lower case. */
  importWords(
    imported: readonly string[],
    projectId?: string | null,
    locale = DEFAULT_DICTIONARY_LOCALE,
  ): void {
    changeWords(projectId, locale, (words) => {
      for (const word of imported.map((entry) => entry.trim()).filter((entry) => entry !== "")) {
        words.add(word.toLowerCase());
      }
    });
  },

  parseDictionaryFile,
  importFile,
  exportFile,
};
