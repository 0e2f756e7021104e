// SPDX-License-Identifier: MIT
// Findings kept for one text, with the characters they cover, so that a new finding is tested against all
// kept ones in the time of its own length.

import type { CheckError } from "@/records/findings";

/** Whether `a` and `b` overlap: each starts before the other ends. */
export function overlaps(a: CheckError, b: CheckError): boolean {
  return a.start < b.end && b.start < a.end;
}

export class KeptFindings {
  readonly findings: CheckError[] = [];
  readonly #covered: Uint8Array;

  /** No findings yet over a text of `length` UTF-16 units. */
  constructor(length: number) {
    this.#covered = new Uint8Array(length);
  }

  /** Keeps `finding` whatever it overlaps. */
  keep(finding: CheckError): void {
    this.findings.push(finding);
    this.#covered.fill(1, finding.start, finding.end);
  }

  /** Keeps `finding` unless it overlaps one kept before it. */
  keepApart(finding: CheckError): void {
    if (!this.#overlapsKept(finding)) this.keep(finding);
  }

  #overlapsKept(finding: CheckError): boolean {
    // An empty span overlaps only a finding around it, which the covered characters cannot tell apart from
    // two findings meeting there.
    if (finding.start >= finding.end) return this.findings.some((other) => overlaps(other, finding));
    const end = Math.min(finding.end, this.#covered.length);
    for (let at = Math.max(finding.start, 0); at < end; at += 1) {
      if (this.#covered[at] === 1) return true;
    }
    return false;
  }
}
