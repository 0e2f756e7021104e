// SPDX-License-Identifier: MIT
// Records the window to a video: in a plain browser by screen capture of the tab, else (and always in the
// desktop window, whose web view has no capture portal) by drawing the page into a canvas about ten times a
// second and recording the canvas's stream, or encoding its frames to WebM where the recorder cannot.

import { browserDownload, downloadToFile } from "@/api/fileDownload";
import { hasBridge } from "@/bridge";

import { canEncodeWebm, startFrameEncoder, WEBM } from "./webmFrameEncoder";

export type CaptureMethod = "displayMedia" | "canvas" | "none";

/** Recordable formats, best first. */
export const VIDEO_FORMATS = [
  "video/webm;codecs=vp9,opus",
  "video/webm;codecs=vp8,opus",
  "video/webm;codecs=vp9",
  "video/webm;codecs=vp8",
  "video/webm",
  "video/mp4;codecs=avc1",
  "video/mp4",
] as const;

export const UNSUPPORTED_FORMAT_MESSAGE = "MediaRecorder: no supported video MIME type found";
export const RECORDING_UNAVAILABLE = "RECORDING_UNAVAILABLE";
export const EMPTY_RECORDING_MESSAGE = "MediaRecorder: the recording holds no video data";

const BITS_PER_SECOND = 8_000_000;
const DATA_INTERVAL_MS = 500;
const SCREEN_FRAME_RATE = 30;
const FRAME_INTERVAL_MS = 50;
const MIN_SLEEP_MS = 16;
const STOP_DELAY_MS = 300;
const FALLBACK_BACKGROUND = "#1a1a2e";

export interface RecordedVideo {
  data: Blob;
  mimeType: string;
}

export interface RecordingSession {
  stop: () => Promise<RecordedVideo>;
  cancel: () => void;
}

/** The first format the web view can record, or null. */
export function preferredFormat(): string | null {
  if (typeof MediaRecorder === "undefined") return null;
  return VIDEO_FORMATS.find((format) => MediaRecorder.isTypeSupported(format)) ?? null;
}

function canStreamCanvas(): boolean {
  return (
    typeof HTMLCanvasElement !== "undefined" &&
    typeof HTMLCanvasElement.prototype.captureStream === "function"
  );
}

function canCaptureScreen(): boolean {
  return typeof navigator.mediaDevices?.getDisplayMedia === "function";
}

/** How this web view can record; the desktop window never offers screen capture. */
export function detectCaptureMethod(inShell: boolean = hasBridge()): CaptureMethod {
  if (typeof MediaRecorder === "undefined") return "none";
  if (!inShell && canCaptureScreen()) return "displayMedia";
  return canStreamCanvas() && preferredFormat() !== null ? "canvas" : "none";
}

export function fileEnding(mimeType: string): ".mp4" | ".webm" {
  return mimeType.startsWith("video/mp4") ? ".mp4" : ".webm";
}

/** `name` without a ".webm" or ".mp4" ending, with the ending of `mimeType`. */
export function videoFileName(name: string, mimeType: string): string {
  return name.replace(/\.(webm|mp4)$/i, "") + fileEnding(mimeType);
}

const sleep = (ms: number) => new Promise<void>((resolve) => window.setTimeout(resolve, ms));

/**
 * Records `stream` in `mimeType`; answers the recorder and the collected video once it has stopped, which
 * fails when the recorder handed back no data (a web view that accepts the format but cannot mux it).
 */
function recordStream(stream: MediaStream, mimeType: string | null) {
  const recorder = new MediaRecorder(stream, {
    ...(mimeType ? { mimeType } : {}),
    videoBitsPerSecond: BITS_PER_SECOND,
  });
  const chunks: Blob[] = [];
  recorder.addEventListener("dataavailable", (event) => {
    if (event.data.size > 0) chunks.push(event.data);
  });
  const stopped = new Promise<RecordedVideo>((resolve, reject) => {
    recorder.addEventListener("stop", () => {
      if (chunks.length === 0) {
        reject(new Error(EMPTY_RECORDING_MESSAGE));
        return;
      }
      const type = mimeType ?? "video/webm";
      resolve({ data: new Blob(chunks, { type }), mimeType: type });
    });
  });
  // A cancelled session's result is never read: its failure must not surface as an unhandled rejection.
  stopped.catch(() => undefined);
  recorder.start(DATA_INTERVAL_MS);
  const finish = () => {
    if (recorder.state !== "inactive") recorder.stop();
    stream.getTracks().forEach((track) => track.stop());
  };
  return { finish, stopped };
}

async function startScreenCapture(): Promise<RecordingSession> {
  const stream = await navigator.mediaDevices.getDisplayMedia({
    video: { frameRate: SCREEN_FRAME_RATE, displaySurface: "browser" },
    audio: false,
    preferCurrentTab: true,
  } as DisplayMediaStreamOptions);
  const { finish, stopped } = recordStream(stream, preferredFormat());
  return {
    stop: () => {
      finish();
      return stopped;
    },
    cancel: finish,
  };
}

function pageBackground(): string {
  const colour = getComputedStyle(document.body).backgroundColor;
  return colour && colour !== "transparent" && colour !== "rgba(0, 0, 0, 0)" ? colour : FALLBACK_BACKGROUND;
}

/** Draws the page into `canvas` at `scale` on the page's background. */
async function drawPage(canvas: HTMLCanvasElement, scale: number, background: string): Promise<void> {
  const { default: html2canvas } = await import("html2canvas-pro");
  const rendered = await html2canvas(document.body, {
    scale,
    useCORS: true,
    backgroundColor: null,
    logging: false,
    width: window.innerWidth,
    height: window.innerHeight,
    windowWidth: window.innerWidth,
    windowHeight: window.innerHeight,
  });
  const context = canvas.getContext("2d");
  if (!context) return;
  context.fillStyle = background;
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.drawImage(rendered, 0, 0, canvas.width, canvas.height);
}

/** Where the canvas's frames go: a recorder of its stream, or the frame encoder. */
interface FrameSink {
  frameDrawn: () => void;
  stop: () => Promise<RecordedVideo>;
  cancel: () => void;
}

function recorderSink(canvas: HTMLCanvasElement, mimeType: string): FrameSink {
  const stream = canvas.captureStream(0);
  const track = stream.getVideoTracks()[0] as CanvasCaptureMediaStreamTrack | undefined;
  const { finish, stopped } = recordStream(stream, mimeType);
  return {
    frameDrawn: () => track?.requestFrame(),
    stop: () => {
      finish();
      return stopped;
    },
    cancel: finish,
  };
}

function encoderSink(canvas: HTMLCanvasElement): FrameSink {
  const encoder = startFrameEncoder(canvas.width, canvas.height, BITS_PER_SECOND);
  return {
    frameDrawn: () => encoder.addFrame(canvas),
    stop: async () => {
      const data = await encoder.finish();
      if (data === null) throw new Error(EMPTY_RECORDING_MESSAGE);
      return { data, mimeType: WEBM };
    },
    cancel: encoder.cancel,
  };
}

/**
 * The recorder's WebM when it has one; else the web view's own VP8 encoder (a recorder whose only formats
 * are MP4 may lack the muxer and hand back nothing); else the recorder's other format.
 */
async function frameSink(canvas: HTMLCanvasElement): Promise<FrameSink> {
  const mimeType = preferredFormat();
  if (mimeType?.startsWith(WEBM)) return recorderSink(canvas, mimeType);
  if (await canEncodeWebm(canvas.width, canvas.height, BITS_PER_SECOND)) return encoderSink(canvas);
  if (mimeType) return recorderSink(canvas, mimeType);
  throw new Error(UNSUPPORTED_FORMAT_MESSAGE);
}

export async function startCanvasCapture(): Promise<RecordingSession> {
  await import("html2canvas-pro");
  const scale = Math.min(window.devicePixelRatio || 1, 2);
  const background = pageBackground();
  const canvas = document.createElement("canvas");
  const fitWindow = () => {
    // Even sides: the video encoders work in whole 2 × 2 blocks of colour.
    const width = Math.round(window.innerWidth * scale) & ~1;
    const height = Math.round(window.innerHeight * scale) & ~1;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  };
  fitWindow();
  const context = canvas.getContext("2d");
  if (context) {
    context.fillStyle = background;
    context.fillRect(0, 0, canvas.width, canvas.height);
  }
  const sink = await frameSink(canvas);
  let looping = true;
  const loop = async () => {
    while (looping) {
      fitWindow();
      const started = performance.now();
      try {
        await drawPage(canvas, scale, background);
      } catch (error) {
        console.warn("[ScreenRecorder] Frame failed:", error);
      }
      if (looping) sink.frameDrawn();
      await sleep(Math.max(MIN_SLEEP_MS, FRAME_INTERVAL_MS - (performance.now() - started)));
    }
  };
  void loop();
  return {
    stop: async () => {
      looping = false;
      await sleep(STOP_DELAY_MS);
      return sink.stop();
    },
    cancel: () => {
      looping = false;
      sink.cancel();
    },
  };
}

/** Starts a recording by the best method that works; fails with "RECORDING_UNAVAILABLE" when none does. */
async function start(inShell: boolean = hasBridge()): Promise<RecordingSession> {
  if (!inShell) {
    try {
      return await startScreenCapture();
    } catch (error) {
      console.warn("[ScreenRecorder] Screen capture failed:", error);
    }
  }
  try {
    return await startCanvasCapture();
  } catch (error) {
    console.warn("[ScreenRecorder] Canvas capture failed:", error);
  }
  throw new Error(RECORDING_UNAVAILABLE);
}

/**
 * Saves `video` as `name` with its format's ending: in the desktop window where the save dialog says (a
 * cancelled dialog saves nothing), else, or when that fails, as the browser's download.
 */
async function save(video: RecordedVideo, name: string): Promise<void> {
  const fileName = videoFileName(name, video.mimeType);
  const bytes = new Uint8Array(await video.data.arrayBuffer());
  if (hasBridge()) {
    try {
      await downloadToFile(bytes, fileName, "Video");
      return;
    } catch (error) {
      console.warn("[ScreenRecorder] Saving through the dialog failed:", error);
    }
  }
  browserDownload(bytes, fileName);
}

export const ScreenRecorder = { start, save };
