// SPDX-License-Identifier: MIT
// Starts a spelling worker; each open editor and each manuscript-report run keeps one.

/** A new spelling worker as a module worker, so each dictionary stays a chunk of its own. */
export function startSpellcheckWorker(): Worker {
  return new Worker(new URL("./spellcheck.worker.ts", import.meta.url), {
    type: "module",
    name: "spellcheck.worker",
  });
}
