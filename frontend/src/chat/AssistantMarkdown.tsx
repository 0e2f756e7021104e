// SPDX-License-Identifier: MIT
// An assistant's answer as Markdown: headings of levels 1 to 3, paragraphs, lists, bold, italic and code.
// Any other element shows only its text, and HTML in the answer is never rendered as markup.

import { memo } from "react";
import Markdown from "react-markdown";

const ALLOWED = ["h1", "h2", "h3", "p", "ul", "ol", "li", "strong", "em", "code", "pre"];

/** Parses again only when the text changes, not on every render of the bubble around it. */
export const AssistantMarkdown = memo(function AssistantMarkdown({ text }: { text: string }) {
  return (
    <div className="chat-markdown" data-chat-markdown>
      <Markdown allowedElements={ALLOWED} unwrapDisallowed skipHtml={false}>
        {text}
      </Markdown>
    </div>
  );
});
