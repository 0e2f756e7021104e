// SPDX-License-Identifier: MIT
// A 20,000-character answer fed as 2,000 chunks into the streaming bubble (target: at most 10 times the
// reference), beside a reference in the same run: the final text rendered once. Chunks arrive in bursts
// of 200 with an animation frame between bursts; the bubble renders at most once per frame.
import { act, createElement } from "react";
import { createRoot } from "react-dom/client";
import { bench, describe } from "vitest";

import "@/i18n";

import { StreamingBubble } from "./ChatMessages";

const CHUNKS = 2_000;
const CHUNK_LENGTH = 10;
const CHUNKS_PER_FRAME = 200;

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** Sentences in paragraphs with bold, italic and a list now and then, cut into chunks of ten characters. */
function answerChunks(): string[] {
  const sentences = ["The harbour **woke** slowly.", "Gulls *circled* the masts.", "- nets\n- rope\n"];
  let text = "";
  for (let index = 0; text.length < CHUNKS * CHUNK_LENGTH; index += 1) {
    text += sentences[index % sentences.length] + (index % 4 === 3 ? "\n\n" : " ");
  }
  text = text.slice(0, CHUNKS * CHUNK_LENGTH);
  return Array.from({ length: CHUNKS }, (_, at) => text.slice(at * CHUNK_LENGTH, (at + 1) * CHUNK_LENGTH));
}

const chunks = answerChunks();
const finalText = chunks.join("");
/** Each run takes seconds under jsdom; a few runs give the figures. */
const RUNS = { iterations: 5, time: 0, warmupIterations: 1, warmupTime: 0 };
const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

async function mounted(render: (root: ReturnType<typeof createRoot>) => Promise<void>) {
  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  await render(root);
  await act(() => root.unmount());
  host.remove();
}

describe(`a ${finalText.length}-character answer in ${CHUNKS} chunks`, () => {
  bench(
    "reference: the final text rendered once",
    async () => {
      await mounted(async (root) => {
        await act(async () => {
          root.render(createElement(StreamingBubble, { text: finalText, onStop: () => undefined }));
          await nextFrame();
        });
      });
    },
    RUNS,
  );

  bench(
    "streamed into the bubble",
    async () => {
      await mounted(async (root) => {
        let text = "";
        for (let at = 0; at < CHUNKS; at += 1) {
          text += chunks[at];
          const shown = text;
          act(() => root.render(createElement(StreamingBubble, { text: shown, onStop: () => undefined })));
          if ((at + 1) % CHUNKS_PER_FRAME === 0) await act(nextFrame);
        }
      });
    },
    RUNS,
  );
});
