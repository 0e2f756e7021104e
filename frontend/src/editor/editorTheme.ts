// SPDX-License-Identifier: MIT
// Class names the editor gives its nodes; the rules live in the editor's style sheet.

import type { EditorThemeClasses } from "lexical";

export const EDITOR_THEME: EditorThemeClasses = {
  paragraph: "editor-paragraph",
  heading: {
    h1: "editor-h1",
    h2: "editor-h2",
    h3: "editor-h3",
    h4: "editor-h4",
    h5: "editor-h5",
    h6: "editor-h6",
  },
  quote: "editor-quote",
  list: { ul: "editor-ul", ol: "editor-ol", listitem: "editor-li", nested: { listitem: "editor-nested-li" } },
  code: "editor-code",
  link: "editor-link",
  text: {
    bold: "editor-bold",
    italic: "editor-italic",
    underline: "editor-underline",
    strikethrough: "editor-strikethrough",
    underlineStrikethrough: "editor-underline-strikethrough",
    highlight: "editor-highlight",
    code: "editor-text-code",
  },
};
