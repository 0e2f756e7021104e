// SPDX-License-Identifier: MIT
// The runs of a text difference as one text: kept text plain, deletions struck through on red,
// insertions on green.

import type { DiffRun } from "./textDifference";

export function DiffRunsText({ runs }: { runs: readonly DiffRun[] }) {
  return runs.map((run, index) =>
    run.kind === "equal" ? (
      <span key={index}>{run.text}</span>
    ) : run.kind === "insert" ? (
      <ins key={index} className="bg-green-200 text-green-900 no-underline">
        {run.text}
      </ins>
    ) : (
      <del key={index} className="bg-red-200 text-red-900">
        {run.text}
      </del>
    ),
  );
}
