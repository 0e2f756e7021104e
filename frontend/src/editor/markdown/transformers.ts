// SPDX-License-Identifier: MIT
// The stored dialect as markdown transformers: the framework's headings, quotes, lists, code and inline
// formats, plus the dialect's own scene breaks, notes, alignment, paragraph escape, underline, comment
// markers and line breaks. Element order is the order of writing and of reading.

import {
  BOLD_ITALIC_STAR,
  BOLD_ITALIC_UNDERSCORE,
  BOLD_STAR,
  BOLD_UNDERSCORE,
  CODE,
  HEADING,
  HIGHLIGHT,
  INLINE_CODE,
  ITALIC_STAR,
  ITALIC_UNDERSCORE,
  LINK,
  ORDERED_LIST,
  QUOTE,
  STRIKETHROUGH,
  UNORDERED_LIST,
  type ElementTransformer,
  type TextFormatTransformer,
  type TextMatchTransformer,
  type Transformer,
} from "@lexical/markdown";
import {
  $createLineBreakNode,
  $createTextNode,
  $isLineBreakNode,
  $isParagraphNode,
  LineBreakNode,
  ParagraphNode,
  type ElementFormatType,
  type LexicalNode,
} from "lexical";

import {
  $createCommentMarkerNode,
  $isCommentMarkerNode,
  CommentMarkerNode,
} from "../nodes/CommentMarkerNode";
import {
  $createScaffoldNoteNode,
  $isScaffoldNoteNode,
  NOTE_PREFIX,
  ScaffoldNoteNode,
} from "../nodes/ScaffoldNoteNode";
import { $createSceneBreakNode, $isSceneBreakNode, SceneBreakNode } from "../nodes/SceneBreakNode";
import { escapeParagraphStart, LINE_SEPARATOR } from "./storedLines";

/** The stored form of a scene break. */
export const SCENE_BREAK_LINE = "---";

/** A pattern that matches no line: for element rows that are written but never read. */
const NEVER = /(?!)/;

const ALIGNMENTS = ["center", "right", "justify"] as const;
type StoredAlignment = (typeof ALIGNMENTS)[number];

function storedAlignment(format: ElementFormatType): StoredAlignment | null {
  return (ALIGNMENTS as readonly string[]).includes(format) ? (format as StoredAlignment) : null;
}

/** A note's text on one line: every newline with the whitespace around it becomes one space. */
export function noteLine(noteText: string): string {
  return noteText.replace(/\s*\n\s*/g, " ").trim();
}

export const SCENE_BREAK: ElementTransformer = {
  dependencies: [SceneBreakNode],
  export: (node) => ($isSceneBreakNode(node) ? SCENE_BREAK_LINE : null),
  regExp: /^(?:---|\*\*\*|\* \* \*)$/,
  replace: (parentNode, children) => {
    children.forEach((child) => child.remove());
    parentNode.replace($createSceneBreakNode());
  },
  type: "element",
};

export const SCAFFOLD_NOTE: ElementTransformer = {
  dependencies: [ScaffoldNoteNode],
  export: (node) => ($isScaffoldNoteNode(node) ? NOTE_PREFIX + noteLine(node.getNoteText()) : null),
  regExp: /^📝\s/u,
  replace: (parentNode, children) => {
    const text = children.map((child) => child.getTextContent()).join("");
    children.forEach((child) => child.remove());
    parentNode.replace($createScaffoldNoteNode(text.trim()));
  },
  type: "element",
};

// The aligned text gets the paragraph escape too: the native reader parses it as CommonMark, which would
// otherwise take a leading "- " or "1. " for a list marker and drop it.
export const ALIGNED_PARAGRAPH: ElementTransformer = {
  dependencies: [ParagraphNode],
  export: (node, exportChildren) => {
    if (!$isParagraphNode(node)) return null;
    const alignment = storedAlignment(node.getFormatType());
    return alignment ? `[[align:${alignment}]]` + escapeParagraphStart(exportChildren(node)) : null;
  },
  regExp: /^\[\[align:(center|right|justify)\]\]/,
  replace: (parentNode, _children, match) => {
    parentNode.setFormat(match[1] as StoredAlignment);
  },
  type: "element",
};

export const PLAIN_PARAGRAPH: ElementTransformer = {
  dependencies: [ParagraphNode],
  export: (node, exportChildren) =>
    $isParagraphNode(node) ? escapeParagraphStart(exportChildren(node)) : null,
  regExp: NEVER,
  replace: () => false,
  type: "element",
};

export const UNDERLINE: TextFormatTransformer = { format: ["underline"], tag: "++", type: "text-format" };

export const COMMENT_MARKER: TextMatchTransformer = {
  dependencies: [CommentMarkerNode],
  export: (node, exportChildren) =>
    $isCommentMarkerNode(node) ? `[[c:${node.getCommentId()}]]${exportChildren(node)}[[/c]]` : null,
  importRegExp: /\[\[c:([^\]]+)\]\]([\s\S]+?)\[\[\/c\]\]/,
  regExp: /\[\[c:([^\]]+)\]\]([\s\S]+?)\[\[\/c\]\]$/,
  replace: (textNode, match) => {
    const marker = $createCommentMarkerNode(match[1] ?? "");
    const inner = $createTextNode(match[2] ?? "").setFormat(textNode.getFormat());
    marker.append(inner);
    textNode.replace(marker);
    return inner;
  },
  type: "text-match",
};

export const LINE_BREAK: TextMatchTransformer = {
  dependencies: [LineBreakNode],
  export: (node: LexicalNode) => ($isLineBreakNode(node) ? LINE_SEPARATOR : null),
  importRegExp: new RegExp(LINE_SEPARATOR),
  regExp: new RegExp(LINE_SEPARATOR + "$"),
  replace: (textNode) => {
    textNode.replace($createLineBreakNode());
  },
  type: "text-match",
};

/** Every form of the stored dialect, in the order the conversion tries them. */
export const STORED_TRANSFORMERS: Transformer[] = [
  CODE,
  SCENE_BREAK,
  SCAFFOLD_NOTE,
  ALIGNED_PARAGRAPH,
  PLAIN_PARAGRAPH,
  HEADING,
  QUOTE,
  UNORDERED_LIST,
  ORDERED_LIST,
  INLINE_CODE,
  BOLD_ITALIC_STAR,
  BOLD_ITALIC_UNDERSCORE,
  BOLD_STAR,
  BOLD_UNDERSCORE,
  HIGHLIGHT,
  ITALIC_STAR,
  ITALIC_UNDERSCORE,
  STRIKETHROUGH,
  UNDERLINE,
  COMMENT_MARKER,
  LINE_BREAK,
  LINK,
];

/**
 * The forms that typing converts at once: headings, code blocks, inline formats and links. List, quote and
 * scene-break markers stay text; the toolbar makes those.
 */
export const SHORTCUT_TRANSFORMERS: Transformer[] = [
  HEADING,
  CODE,
  INLINE_CODE,
  BOLD_ITALIC_STAR,
  BOLD_ITALIC_UNDERSCORE,
  BOLD_STAR,
  BOLD_UNDERSCORE,
  HIGHLIGHT,
  ITALIC_STAR,
  ITALIC_UNDERSCORE,
  STRIKETHROUGH,
  UNDERLINE,
  LINK,
];
