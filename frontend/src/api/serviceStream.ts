// SPDX-License-Identifier: MIT
// Streamed answers of the maker's service: lines "data: " + JSON, the last one "data: [DONE]".

/** One piece of a streamed answer. */
export interface StreamPiece {
  content?: string;
  done?: boolean;
  cost?: number;
  error?: string;
}

const DATA_PREFIX = "data: ";
const END_MARK = "[DONE]";

/** Reads the pieces of a streamed answer until "[DONE]" or the end of the body; other lines are skipped. */
export async function* readServiceStream(body: ReadableStream<Uint8Array>): AsyncGenerator<StreamPiece> {
  const reader = body.getReader();
  const decoder = new TextDecoder();
  let pending = "";
  try {
    for (;;) {
      const { value, done } = await reader.read();
      pending += decoder.decode(value, { stream: !done });
      const lines = done ? [pending, ""] : pending.split("\n");
      pending = lines.pop() ?? "";
      for (const raw of lines) {
        const line = raw.replace(/\r$/, "");
        if (!line.startsWith(DATA_PREFIX)) continue;
        const data = line.slice(DATA_PREFIX.length).trim();
        if (data === END_MARK) return;
        try {
          yield JSON.parse(data) as StreamPiece;
        } catch {
          // A line that is not JSON carries nothing the caller can read.
        }
      }
      if (done) return;
    }
  } finally {
    reader.releaseLock();
  }
}
