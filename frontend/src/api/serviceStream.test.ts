// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";

import { readServiceStream, type StreamPiece } from "./serviceStream";

function bodyOf(chunks: string[]): ReadableStream<Uint8Array> {
  const encoder = new TextEncoder();
  return new ReadableStream({
    start(controller) {
      chunks.forEach((chunk) => controller.enqueue(encoder.encode(chunk)));
      controller.close();
    },
  });
}

async function collect(chunks: string[]): Promise<StreamPiece[]> {
  const pieces: StreamPiece[] = [];
  for await (const piece of readServiceStream(bodyOf(chunks))) pieces.push(piece);
  return pieces;
}

describe("readServiceStream", () => {
  it("joins lines split across chunks and stops at [DONE]", async () => {
    const pieces = await collect([
      'data: {"content":"Once up',
      'on"}\n\ndata: {"content":" a time","cost":0.01}\r\n',
      ": keep-alive\n",
      "data: [DONE]\n",
      'data: {"content":"after the end"}\n',
    ]);
    expect(pieces).toEqual([{ content: "Once upon" }, { content: " a time", cost: 0.01 }]);
  });

  it("reads a last line without a newline and skips lines that are not JSON", async () => {
    const pieces = await collect(["data: not json\n", 'data: {"error":"quota","done":true}']);
    expect(pieces).toEqual([{ error: "quota", done: true }]);
  });
});
