// SPDX-License-Identifier: MIT

/** A colour's hex value with the alpha 0x15 that scene cards and mind-map nodes are filled with. */
export function faintFill(color: string): string {
  return `${color}15`;
}
