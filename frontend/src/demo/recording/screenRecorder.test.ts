// SPDX-License-Identifier: MIT
import { afterEach, describe, expect, it, vi } from "vitest";

vi.mock("html2canvas-pro", () => ({ default: () => Promise.resolve(document.createElement("canvas")) }));

import {
  type CaptureMethod,
  detectCaptureMethod,
  EMPTY_RECORDING_MESSAGE,
  preferredFormat,
  ScreenRecorder,
  startCanvasCapture,
  UNSUPPORTED_FORMAT_MESSAGE,
  videoFileName,
} from "./screenRecorder";

interface Web {
  recorder: boolean;
  formats: string[];
  canvasStream: boolean;
  displayMedia: boolean;
}

/** Stubs the web view's recording facilities. */
function stubWeb({ recorder, formats, canvasStream, displayMedia }: Web) {
  if (recorder) {
    vi.stubGlobal("MediaRecorder", { isTypeSupported: (type: string) => formats.includes(type) });
  } else {
    vi.stubGlobal("MediaRecorder", undefined);
  }
  const prototype = HTMLCanvasElement.prototype as { captureStream?: unknown };
  const saved = prototype.captureStream;
  if (canvasStream) prototype.captureStream = () => ({ getTracks: () => [], getVideoTracks: () => [] });
  else delete prototype.captureStream;
  vi.stubGlobal("navigator", {
    ...navigator,
    mediaDevices: displayMedia ? { getDisplayMedia: vi.fn() } : {},
  });
  restoreCanvas = () => {
    if (saved === undefined) delete prototype.captureStream;
    else prototype.captureStream = saved;
  };
}

let restoreCanvas = () => {};

afterEach(() => {
  vi.unstubAllGlobals();
  restoreCanvas();
});

const all = { recorder: true, formats: ["video/mp4"], canvasStream: true, displayMedia: true };

describe("detectCaptureMethod", () => {
  it.each<[string, Web, boolean, CaptureMethod]>([
    ["shell with everything: never screen capture", all, true, "canvas"],
    ["browser with everything", all, false, "displayMedia"],
    ["browser without screen capture", { ...all, displayMedia: false }, false, "canvas"],
    ["shell without a recordable format", { ...all, formats: [] }, true, "none"],
    ["shell without canvas streams", { ...all, canvasStream: false }, true, "none"],
    ["browser without a recorder", { ...all, recorder: false }, false, "none"],
    ["browser without format or screen capture", { ...all, formats: [], displayMedia: false }, false, "none"],
  ])("%s", (_name, web, inShell, expected) => {
    stubWeb(web);
    expect(detectCaptureMethod(inShell)).toBe(expected);
  });
});

describe("formats and file names", () => {
  it("prefers WebM when offered and takes mp4 when it alone is recordable", () => {
    stubWeb({ ...all, formats: ["video/mp4", "video/webm;codecs=vp8", "video/mp4;codecs=avc1"] });
    expect(preferredFormat()).toBe("video/webm;codecs=vp8");
    stubWeb({ ...all, formats: ["video/mp4", "video/mp4;codecs=avc1"] });
    expect(preferredFormat()).toBe("video/mp4;codecs=avc1");
  });

  it.each([
    ["carousel-01-scaffold", "video/mp4;codecs=avc1", "carousel-01-scaffold.mp4"],
    ["clip.webm", "video/mp4", "clip.mp4"],
    ["clip.MP4", "video/webm;codecs=vp9", "clip.webm"],
    ["demo.v2", "video/webm", "demo.v2.webm"],
  ])("%s recorded as %s is saved as %s", (name, mimeType, expected) => {
    expect(videoFileName(name, mimeType)).toBe(expected);
  });
});

describe("starting a recording", () => {
  it("fails canvas capture without a recordable format, and the whole start as RECORDING_UNAVAILABLE", async () => {
    stubWeb({ ...all, formats: [], displayMedia: false });
    vi.spyOn(console, "warn").mockImplementation(() => {});
    await expect(startCanvasCapture()).rejects.toThrow(UNSUPPORTED_FORMAT_MESSAGE);
    await expect(ScreenRecorder.start(true)).rejects.toThrow("RECORDING_UNAVAILABLE");
  });
});

/** A recorder that hands back `pieces` (their sizes in bytes) when stopped. */
function stubRecorderHanding(pieces: number[]) {
  class Recorder extends EventTarget {
    static isTypeSupported = (type: string) => type === "video/mp4";
    state: RecordingState = "inactive";
    start() {
      this.state = "recording";
    }
    stop() {
      this.state = "inactive";
      for (const size of pieces) {
        this.dispatchEvent(Object.assign(new Event("dataavailable"), { data: new Blob(["x".repeat(size)]) }));
      }
      this.dispatchEvent(new Event("stop"));
    }
  }
  stubWeb({ ...all, displayMedia: false });
  vi.stubGlobal("MediaRecorder", Recorder);
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  const track = { requestFrame: vi.fn(), stop: vi.fn() };
  (HTMLCanvasElement.prototype as { captureStream?: unknown }).captureStream = () => ({
    getTracks: () => [track],
    getVideoTracks: () => [track],
  });
}

describe("stopping a canvas recording", () => {
  it("answers the recorded bytes in their format", async () => {
    stubRecorderHanding([0, 3, 2]);
    const session = await startCanvasCapture();
    const video = await session.stop();
    expect(video.mimeType).toBe("video/mp4");
    expect(video.data.size).toBe(5);
  });

  it("fails when the web view's recorder handed back no bytes, so nothing empty is saved", async () => {
    stubRecorderHanding([0]);
    const session = await startCanvasCapture();
    await expect(session.stop()).rejects.toThrow(EMPTY_RECORDING_MESSAGE);
  });
});
