// SPDX-License-Identifier: MIT
// Every translated pack holds the same keys: the English key set minus the texts left in English, plus its
// language's own plural forms of counted keys; every text keeps the English placeholders.
import { describe, expect, it } from "vitest";

import i18n, { switchLanguage } from "../index";
import { untranslatedKeys, untranslatedNamespaces } from "../untranslated";
import { en } from "./en";

interface Tree {
  readonly [key: string]: unknown;
}

const packModules = import.meta.glob<Record<string, Tree>>(["./*.ts", "!./en.ts", "!./*.test.ts"], {
  eager: true,
});
const packs = Object.entries(packModules).map(([file, module]) => {
  const code = /^\.\/(\w+)\.ts$/.exec(file)?.[1] ?? file;
  return [code, module[code] ?? {}] as const;
});

const PLURAL_FORM = /_(zero|one|two|few|many|other)$/;

/** Every leaf of the tree by its dotted path; a leaf that is not a string is kept as it is, to be reported. */
function leaves(tree: Tree, prefix = ""): Map<string, unknown> {
  const found = new Map<string, unknown>();
  for (const [key, value] of Object.entries(tree)) {
    const path = prefix + key;
    if (value !== null && typeof value === "object") {
      for (const [inner, text] of leaves(value as Tree, `${path}.`)) found.set(inner, text);
    } else {
      found.set(path, value);
    }
  }
  return found;
}

function isLeftInEnglish(path: string): boolean {
  const [namespace = "", ...rest] = path.split(".");
  return (
    (untranslatedNamespaces as readonly string[]).includes(namespace) ||
    (untranslatedKeys[namespace] ?? []).includes(rest.join("."))
  );
}

const english = leaves(en);
const translatable = [...english.keys()].filter((path) => !isLeftInEnglish(path));
const countedKeys = translatable.filter((path) => path.endsWith("_other")).map((path) => path.slice(0, -6));

/** The shared keys (English plural forms included) and the language's own plural forms of counted keys. */
function expectedKeys(code: string): string[] {
  const categories = new Intl.PluralRules(code).resolvedOptions().pluralCategories;
  const ownForms = countedKeys.flatMap((base) => categories.map((category) => `${base}_${category}`));
  return [...new Set([...translatable, ...ownForms])].sort();
}

function englishText(path: string): string {
  return String(english.get(path) ?? english.get(path.replace(PLURAL_FORM, "_other")));
}

function placeholders(text: string): string[] {
  return [...text.matchAll(/\{\{\s*([^}]+?)\s*\}\}/g)].map((match) => match[1] ?? "").sort();
}

describe("the texts left in English", () => {
  it("are English keys, in the fixed number per partly translated namespace", () => {
    const counts = Object.fromEntries(
      Object.entries(untranslatedKeys).map(([name, keys]) => [name, keys.length]),
    );
    expect(counts).toEqual({
      topBar: 2,
      toolbar: 5,
      rightSidebar: 5,
      settingsModal: 11,
      home: 8,
      versionControl: 17,
      wordCountBar: 8,
      copyEdit: 3,
      cloudSync: 13,
    });
    const listed = Object.entries(untranslatedKeys).flatMap(([name, keys]) =>
      keys.map((key) => `${name}.${key}`),
    );
    expect(listed.filter((path) => typeof english.get(path) !== "string")).toEqual([]);
    expect(untranslatedNamespaces.filter((name) => !(name in en))).toEqual([]);
  });
});

describe.each(packs)("the %s pack", (code, pack) => {
  const texts = leaves(pack);

  it("loads as an interface language", async () => {
    await switchLanguage(code);
    const shown = i18n.t("languageSwitcher.switchLanguage");
    await switchLanguage("en");
    expect(shown).toBe(texts.get("languageSwitcher.switchLanguage"));
  });

  it("holds the shared key set and its language's plural forms of every counted key", () => {
    expect([...texts.keys()].sort()).toEqual(expectedKeys(code));
  });

  it("holds non-empty texts with the English placeholders, the product name and no markup", () => {
    const faults = [...texts].flatMap(([path, text]) => {
      if (typeof text !== "string" || text.trim() === "") return [`${path}: not a text`];
      const source = englishText(path);
      const problems: string[] = [];
      if (placeholders(text).join() !== placeholders(source).join()) problems.push(`${path}: placeholders`);
      if (source.includes("Vorlith") && !text.includes("Vorlith")) problems.push(`${path}: product name`);
      if (/<\/?[a-z][^>]*>/i.test(text)) problems.push(`${path}: markup`);
      return problems;
    });
    expect(faults).toEqual([]);
  });
});
