// SPDX-License-Identifier: MIT
// The spelling worker: serves check and suggest messages as they arrive, answering each with its id.
import { serveMessage } from "./protocol";
import { SpellCheckEngine } from "./spellCheckEngine";
import type { SpellcheckAnswer, SpellcheckRequest } from "@/records/findings";

/** The part of a dedicated worker's global scope used here. */
interface WorkerScope {
  onmessage: ((event: MessageEvent<SpellcheckRequest>) => void) | null;
  postMessage(answer: SpellcheckAnswer): void;
}

const scope = self as unknown as WorkerScope;
const engine = new SpellCheckEngine();

scope.onmessage = (event) => {
  void serveMessage(engine, event.data).then((answer) => scope.postMessage(answer));
};
