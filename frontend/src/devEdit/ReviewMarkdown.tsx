// SPDX-License-Identifier: MIT
// An editorial letter or an editor's answer as Markdown with tables. HTML in the text is left out, and a
// link opens with the system's handler instead of inside the window.

import { memo, type MouseEvent } from "react";
import Markdown, { type Components } from "react-markdown";
import remarkGfm from "remark-gfm";

import { opener } from "@/bridge";

function openLink(event: MouseEvent<HTMLAnchorElement>, href: string | undefined): void {
  event.preventDefault();
  if (!href) return;
  opener.openUrl(href).catch((error: unknown) => console.error("Failed to open link:", error));
}

const components: Components = {
  a: ({ href, children }) => (
    <a href={href} className="text-blue-600 underline" onClick={(event) => openLink(event, href)}>
      {children}
    </a>
  ),
};

/** Spacing, lists and table borders of the letter's elements. */
const LETTER_STYLE = [
  "[&_h1]:mb-3 [&_h1]:mt-5 [&_h1]:text-xl [&_h1]:font-bold",
  "[&_h2]:mb-2 [&_h2]:mt-4 [&_h2]:text-lg [&_h2]:font-semibold",
  "[&_h3]:mb-2 [&_h3]:mt-3 [&_h3]:font-semibold",
  "[&_p]:my-2 [&_p]:leading-relaxed",
  "[&_ul]:my-2 [&_ul]:list-disc [&_ul]:pl-6 [&_ol]:my-2 [&_ol]:list-decimal [&_ol]:pl-6",
  "[&_blockquote]:my-2 [&_blockquote]:border-l-4 [&_blockquote]:pl-3 [&_blockquote]:italic",
  "[&_table]:my-3 [&_table]:w-full [&_table]:border-collapse",
  "[&_th]:border [&_th]:bg-muted [&_th]:px-2 [&_th]:py-1 [&_th]:text-left",
  "[&_td]:border [&_td]:px-2 [&_td]:py-1 [&_td]:align-top",
].join(" ");

const plugins = [remarkGfm];

/** Parses again only when the text changes. */
export const ReviewMarkdown = memo(function ReviewMarkdown({ text }: { text: string }) {
  return (
    <div className={`overflow-x-auto ${LETTER_STYLE}`} data-review-markdown>
      <Markdown remarkPlugins={plugins} components={components} skipHtml>
        {text}
      </Markdown>
    </div>
  );
});
