// SPDX-License-Identifier: MIT
// A spelling worker played by the test: it records what is posted and answers when told.

import type { SpellcheckAnswer, SpellcheckRequest } from "@/records/findings";
import type { CheckWorker } from "@/editor/checkMarks/checkSession";

export class FakeSpellWorker implements CheckWorker {
  onmessage: CheckWorker["onmessage"] = null;
  posted: SpellcheckRequest[] = [];
  terminated = false;

  postMessage(message: SpellcheckRequest): void {
    this.posted.push(message);
  }

  terminate(): void {
    this.terminated = true;
  }

  answer(answer: SpellcheckAnswer): void {
    this.onmessage?.({ data: answer } as MessageEvent<SpellcheckAnswer>);
  }

  /** The latest check request; throws when none was posted. */
  check(): SpellcheckRequest & { text: string } {
    const check = this.posted.filter((message) => message.kind === "check").at(-1);
    if (!check || !("text" in check)) throw new Error("no check was posted");
    return check;
  }
}
