// SPDX-License-Identifier: MIT
// A selection of the editor taken down so that other panels can hold it and the editor can find it again.

import type { NodeKey } from "lexical";

export interface SnapshotPoint {
  key: NodeKey;
  offset: number;
  type: "text" | "element";
}

export interface SelectionSnapshot {
  anchor: SnapshotPoint;
  focus: SnapshotPoint;
  /** The selected text, untrimmed. */
  text: string;
  /** Flat-text offsets of the selection's start and end, when both points lie in text runs. */
  start: number | null;
  end: number | null;
}
