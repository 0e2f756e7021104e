// SPDX-License-Identifier: MIT
// Order indexes of the ordered planning lists (scene cards, story beats, timeline events): 0-based.

interface Ordered {
  order_index: number;
}

/** The order index of a new entry: the largest of the list plus 1, or 0 for the first. */
export function nextOrderIndex(list: readonly Ordered[]): number {
  return list.reduce((largest, entry) => Math.max(largest, entry.order_index + 1), 0);
}

/** A copy of `list` sorted by order index (entries with equal indexes keep their order). */
export function byOrderIndex<T extends Ordered>(list: readonly T[]): T[] {
  return [...list].sort((a, b) => a.order_index - b.order_index);
}
