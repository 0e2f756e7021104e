// SPDX-License-Identifier: MIT
// Typing shortcuts: Markdown headings, code blocks, inline formats and links convert as they are typed.

import { MarkdownShortcutPlugin } from "@lexical/react/LexicalMarkdownShortcutPlugin";

import { SHORTCUT_TRANSFORMERS } from "../markdown/transformers";

export function ShortcutsPlugin() {
  return <MarkdownShortcutPlugin transformers={SHORTCUT_TRANSFORMERS} />;
}
