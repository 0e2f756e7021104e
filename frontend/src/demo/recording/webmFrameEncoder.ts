// SPDX-License-Identifier: MIT
// Frames of a canvas encoded to VP8 by the web view's own video encoder and muxed into a WebM file, for web
// views whose recorder accepts a format it cannot mux (WebKitGTK records MP4 only through a muxer that
// Debian 12's GStreamer lacks, and offers no WebM recording at all).

import { ArrayBufferTarget, Muxer } from "webm-muxer";

export const WEBM = "video/webm";

const CODEC = "vp8";
const FRAME_RATE = 20;
const KEY_FRAME_EVERY = 2 * FRAME_RATE;

export interface FrameEncoder {
  /** Encodes what `canvas` shows now, stamped with the time since the first frame. */
  addFrame: (canvas: HTMLCanvasElement) => void;
  /** Encodes the frames still queued and answers the finished file; null when no frame was added. */
  finish: () => Promise<Blob | null>;
  cancel: () => void;
}

function config(width: number, height: number, bitrate: number): VideoEncoderConfig {
  return { codec: CODEC, width, height, bitrate, framerate: FRAME_RATE };
}

/**
 * Whether the web view encodes VP8 frames of `width` × `height`. Ask only after the media recorder was asked
 * about a format: WebKitGTK's encoder check crashes the page's process while GStreamer is not yet set up.
 */
export async function canEncodeWebm(width: number, height: number, bitrate: number): Promise<boolean> {
  if (typeof VideoEncoder === "undefined" || typeof VideoFrame === "undefined") return false;
  try {
    return (await VideoEncoder.isConfigSupported(config(width, height, bitrate))).supported === true;
  } catch {
    return false;
  }
}

/** An encoder of frames of `width` × `height`; a frame of another size is scaled to it. */
export function startFrameEncoder(width: number, height: number, bitrate: number): FrameEncoder {
  const muxer = new Muxer({
    target: new ArrayBufferTarget(),
    video: { codec: "V_VP8", width, height, frameRate: FRAME_RATE },
    firstTimestampBehavior: "offset",
  });
  let failure: unknown = null;
  // WebKitGTK's encoder stamps its output with times of its own: each chunk gets its frame's time, in order.
  const stamps: number[] = [];
  const encoder = new VideoEncoder({
    output: (chunk, meta) => muxer.addVideoChunk(chunk, meta, stamps.shift() ?? chunk.timestamp),
    error: (error) => {
      failure = error;
    },
  });
  encoder.configure(config(width, height, bitrate));
  const sized = document.createElement("canvas");
  sized.width = width;
  sized.height = height;
  let started: number | null = null;
  let frames = 0;

  const sourceOf = (canvas: HTMLCanvasElement) => {
    if (canvas.width === width && canvas.height === height) return canvas;
    sized.getContext("2d")?.drawImage(canvas, 0, 0, width, height);
    return sized;
  };

  let last: HTMLCanvasElement | null = null;
  const addFrame = (canvas: HTMLCanvasElement) => {
    if (failure !== null || encoder.state !== "configured") return;
    const now = performance.now();
    started ??= now;
    const timestamp = Math.round((now - started) * 1000);
    stamps.push(timestamp);
    const frame = new VideoFrame(sourceOf(canvas), { timestamp });
    encoder.encode(frame, { keyFrame: frames % KEY_FRAME_EVERY === 0 });
    frame.close();
    frames += 1;
    last = canvas;
  };

  return {
    addFrame,
    finish: async () => {
      // The last picture once more at the end, so that the video lasts until the recording stopped.
      if (last) addFrame(last);
      await encoder.flush();
      encoder.close();
      if (failure !== null) throw failure instanceof Error ? failure : new Error(String(failure));
      if (frames === 0) return null;
      muxer.finalize();
      return new Blob([muxer.target.buffer], { type: WEBM });
    },
    cancel: () => {
      if (encoder.state !== "closed") encoder.close();
    },
  };
}
