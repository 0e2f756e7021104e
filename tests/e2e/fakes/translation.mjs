// SPDX-License-Identifier: MIT
// The translation and trailer routes of the fake service: translations echoed as "[code] text", video
// generation answered as a finished clip or as a job whose status runs processing, processing, completed,
// and a short H.264 MP4 and VP8 WebM made by ffmpeg, served from the video media host.

import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { routeHostTo } from "./mediaHost.mjs";

/** The media host the clips live on; the page's media and connect sources allow it. */
export const VIDEO_ORIGIN = "https://video.vorlith-media.com";

const LANGUAGE_CODES = {
  French: "fr",
  Spanish: "es",
  German: "de",
  Italian: "it",
  Portuguese: "pt",
  Dutch: "nl",
  Swedish: "sv",
  Polish: "pl",
  Russian: "ru",
  Turkish: "tr",
  Japanese: "ja",
  Chinese: "zh",
  Korean: "ko",
  Arabic: "ar",
};
const JOB_STATUSES = ["processing", "processing", "completed"];
const cors = { "Access-Control-Allow-Origin": "*" };

function json(response, status, body) {
  response.writeHead(status, { ...cors, "Content-Type": "application/json" }).end(JSON.stringify(body));
  return true;
}

/** One second of a test pattern with a tone, as clip.mp4 (H.264/AAC) and clip.webm (VP8/Vorbis). */
function makeClips(folder) {
  const source = ["-f", "lavfi", "-i", "testsrc=size=160x90:rate=15:duration=1", "-f", "lavfi", "-i", "sine=duration=1"];
  const run = (codecs, name) =>
    execFileSync("ffmpeg", ["-loglevel", "error", "-y", ...source, ...codecs, "-shortest", join(folder, name)]);
  run(["-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart"], "clip.mp4");
  run(["-c:v", "libvpx", "-b:v", "200k", "-c:a", "libvorbis"], "clip.webm");
}

/**
 * The routes for `service.use`. `translation.requests` holds the translate bodies, `translation.videos`
 * the generate bodies, `translation.polls` the polled job ids; `translation.answerAs` is "clip" or "job"
 * for the next generation; `translation.file(name)` the bytes of "clip.mp4" or "clip.webm".
 */
export function translationRoutes() {
  const folder = mkdtempSync(join(tmpdir(), "vorlith-fake-video-"));
  makeClips(folder);
  const translation = {
    requests: [],
    videos: [],
    polls: [],
    answerAs: "clip",
    file: (name) => readFileSync(join(folder, name)),
  };
  const jobs = new Map();
  const handle = (request, body, response) => {
    const url = new URL(request.url, "http://fake");
    if (request.method === "POST" && url.pathname === "/api/ai/translate") {
      translation.requests.push(body);
      const code = LANGUAGE_CODES[body.targetLanguage] ?? body.targetLanguage;
      return json(response, 200, { translatedText: `[${code}] ${body.text}`, cost: 0.0042 });
    }
    if (request.method === "POST" && url.pathname === "/api/ai/generate-video") {
      translation.videos.push(body);
      if (typeof body.prompt !== "string" || body.prompt === "") return json(response, 400, { message: "prompt required" });
      if (translation.answerAs === "clip") {
        return json(response, 200, { videoUrl: `${VIDEO_ORIGIN}/video/clip.mp4`, cost: 0.3, duration: 5 });
      }
      const id = `job-${jobs.size + 1}`;
      jobs.set(id, 0);
      return json(response, 200, { id });
    }
    if (request.method === "GET" && url.pathname === "/api/ai/video-status") {
      const id = url.searchParams.get("id");
      translation.polls.push(id);
      if (!jobs.has(id)) return json(response, 404, { message: "no such job" });
      const step = Math.min(jobs.get(id), JOB_STATUSES.length - 1);
      jobs.set(id, step + 1);
      const status = JOB_STATUSES[step];
      return json(response, 200, status === "completed" ? { status, videoUrl: `${VIDEO_ORIGIN}/video/clip.webm` } : { status });
    }
    if (request.method === "GET" && url.pathname.startsWith("/video/")) {
      const name = url.pathname.slice("/video/".length);
      if (!["clip.mp4", "clip.webm"].includes(name)) return json(response, 404, { message: "no file" });
      const type = name.endsWith(".mp4") ? "video/mp4" : "video/webm";
      response.writeHead(200, { ...cors, "Content-Type": type }).end(translation.file(name));
      return true;
    }
    return false;
  };
  return { translation, handle };
}

/** Serves a browser context's requests to the video media host from the fake. */
export function routeVideoTo(context, service) {
  return routeHostTo(context, service, VIDEO_ORIGIN);
}
