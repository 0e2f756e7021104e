// SPDX-License-Identifier: MIT
// The translation tool's languages, the English text it sends and the Markdown book it compiles.

import { Languages, type Language } from "@/i18n/languages";
import type { ChapterListItem } from "@/publishing/audio/readAloudItems";

/** Every interface language but English, in the switcher's order. */
export const TargetLanguages: readonly Language[] = Languages.filter((language) => language.code !== "en");
export const DEFAULT_TARGET_LANGUAGE = "es";

/** The language's English name, else its code. */
export function englishName(code: string): string {
  return TargetLanguages.find((language) => language.code === code)?.name ?? code;
}

/** A chapter's plain text without its leading title block, which the compiled book sets itself. */
export function sourceText(plainText: string, title: string): string {
  const text = plainText.trim();
  const [first, ...rest] = text.split(/\n\s*\n/);
  return first?.trim() === title.trim() ? rest.join("\n\n").trim() : text;
}

/**
 * The Markdown book of the chapters' saved translations in list order ("# " and the chapter's own title,
 * a blank line, the text), joined by "---" lines; scenes and untranslated chapters are left out. Null
 * when no chapter has a translation.
 */
export function compileTranslatedBook(
  items: readonly ChapterListItem[],
  translationOf: (id: string) => string | null | undefined,
): string | null {
  const sections = items
    .filter((item) => item.type === "chapter")
    .map((item) => ({ title: item.title, text: translationOf(item.id) ?? "" }))
    .filter((section) => section.text.trim() !== "")
    .map((section) => `# ${section.title}\n\n${section.text}`);
  return sections.length === 0 ? null : sections.join("\n\n---\n\n");
}

export function compiledBookFileName(projectName: string, code: string): string {
  return `${projectName}_${englishName(code)}.md`;
}
