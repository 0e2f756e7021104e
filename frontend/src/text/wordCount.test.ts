// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { countMarkdownWords } from "./wordCount";

describe("countMarkdownWords", () => {
  it.each([
    ["markup around words", "**Hello** _world_, [Anna](x) said.", 4],
    ["notes, scene breaks and comment markers alone", "📝 a note\n\n---\n\n[[c:1]][[/c]]\n\n", 0],
    [
      "headings, list and quote markers, escapes and references",
      "# Title\n\n1\\. one&#32;two\n\n- item\n\n> said",
      6,
    ],
    ["code blocks and inline code", "```js\nlet a = 1\n```\n\nsee `x` here", 2],
    ["an image between words", "before ![a cover](cover.png) after", 2],
    ["a no-break space reference between words", "one&#160;two", 2],
    ["letters of other scripts", "Привет мир", 2],
    ["a Russian sentence", "Он пришёл домой поздно вечером.", 5],
    ["an Arabic phrase and digits of another script", "مرحبا بالعالم ٣", 3],
    ["punctuation alone", "— … !!", 0],
  ])("%s", (_name, text, words) => {
    expect(countMarkdownWords(text)).toBe(words);
  });
});
