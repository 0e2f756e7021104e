// SPDX-License-Identifier: MIT
// Where mind-map nodes go: new nodes fill a grid of three columns; a dragged node lands with its default
// middle under the pointer.

export interface Point {
  x: number;
  y: number;
}

/** A node's size when its record has none. */
export const DEFAULT_NODE_WIDTH = 200;
export const DEFAULT_NODE_HEIGHT = 100;

const GRID_COLUMNS = 3;
const GRID_ORIGIN = 100;
const COLUMN_STEP = 280;
const ROW_STEP = 180;

/** The top-left corner of a map's new node when the map already has `count` nodes. */
export function newNodePosition(count: number): Point {
  return {
    x: GRID_ORIGIN + (count % GRID_COLUMNS) * COLUMN_STEP,
    y: GRID_ORIGIN + Math.floor(count / GRID_COLUMNS) * ROW_STEP,
  };
}

/** The top-left corner of a node dropped with the pointer at `pointer` (relative to the canvas). */
export function droppedNodePosition(pointer: Point): Point {
  return { x: pointer.x - DEFAULT_NODE_WIDTH / 2, y: pointer.y - DEFAULT_NODE_HEIGHT / 2 };
}
