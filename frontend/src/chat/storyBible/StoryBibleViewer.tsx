// SPDX-License-Identifier: MIT
// A read-only window over the story bible or the author blueprint, rendered as GitHub-flavoured Markdown.
// Raw HTML in the text is dropped; links open in the writer's browser.

import Markdown, { type Components } from "react-markdown";
import remarkGfm from "remark-gfm";
import { useTranslation } from "react-i18next";

import { opener } from "@/bridge";

import { Modal } from "./Modal";

const components: Components = {
  a: ({ href, children }) => (
    <a
      href={href}
      onClick={(event) => {
        event.preventDefault();
        if (href) void opener.openUrl(href);
      }}
    >
      {children}
    </a>
  ),
};

export function MarkdownDocument({ text }: { text: string }) {
  return (
    <div className="story-bible-markdown" data-story-bible-markdown>
      <Markdown remarkPlugins={[remarkGfm]} skipHtml components={components}>
        {text}
      </Markdown>
    </div>
  );
}

export interface StoryBibleViewerProps {
  kind: "storyBible" | "authorBlueprint";
  text: string;
  onClose: () => void;
}

export function StoryBibleViewer({ kind, text, onClose }: StoryBibleViewerProps) {
  const { t } = useTranslation();
  return (
    <Modal
      title={t(`storyBibleViewer.${kind}`)}
      onClose={onClose}
      closeLabel={t("storyBibleViewer.close")}
      className="h-[80vh] w-[90vw] max-w-[56rem]"
      footer={
        <button type="button" onClick={onClose} className="rounded bg-gray-100 px-3 py-1 text-sm">
          {t("storyBibleViewer.close")}
        </button>
      }
    >
      <MarkdownDocument text={text} />
    </Modal>
  );
}
