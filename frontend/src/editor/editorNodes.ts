// SPDX-License-Identifier: MIT
// The node types every editor instance registers, the live one and the headless ones of the conversions.

import { CodeHighlightNode, CodeNode } from "@lexical/code";
import { AutoLinkNode, LinkNode } from "@lexical/link";
import { ListItemNode, ListNode } from "@lexical/list";
import { HeadingNode, QuoteNode } from "@lexical/rich-text";
import type { Klass, LexicalNode } from "lexical";

import { CommentMarkerNode } from "./nodes/CommentMarkerNode";
import { InlineSuggestionNode } from "./nodes/InlineSuggestionNode";
import { ScaffoldNoteNode } from "./nodes/ScaffoldNoteNode";
import { SceneBreakNode } from "./nodes/SceneBreakNode";

export const EDITOR_NODES: Klass<LexicalNode>[] = [
  HeadingNode,
  QuoteNode,
  ListNode,
  ListItemNode,
  CodeNode,
  CodeHighlightNode,
  LinkNode,
  AutoLinkNode,
  SceneBreakNode,
  ScaffoldNoteNode,
  CommentMarkerNode,
  InlineSuggestionNode,
];

/** The editor instance's namespace. */
export const EDITOR_NAMESPACE = "ManuscriptEditor";
