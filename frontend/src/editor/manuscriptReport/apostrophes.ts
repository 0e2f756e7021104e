// SPDX-License-Identifier: MIT
// Matching a phrase whatever apostrophe the text writes: the report reads "’" as "'".

import { escapeRegExp } from "../find/matching";

/** An expression for `phrase` literally, each "'" in it matching "'" or "’". */
export function eitherApostrophe(phrase: string, flags: string): RegExp {
  return new RegExp(escapeRegExp(phrase).replaceAll("'", "['’]"), flags);
}
