// SPDX-License-Identifier: MIT
// The audio tools' routes of the fake service: the voice list, speech made by espeak-ng and ffmpeg (an MP3
// and a WAV per narration, served from the audio media host), voice cloning that checks its multipart
// form, and audiobooks joined by ffmpeg from 1–3 narration addresses.

import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

import { routeHostTo } from "./mediaHost.mjs";

/** The media host the narrations live on; the page's media and connect sources allow it. */
export const AUDIO_ORIGIN = "https://audio.vorlith-media.com";

const cors = { "Access-Control-Allow-Origin": "*" };

function json(response, status, body) {
  response.writeHead(status, { ...cors, "Content-Type": "application/json" }).end(JSON.stringify(body));
  return true;
}

/** Makes `name`.wav and `name`.mp3 of `text` in `folder`. */
function speak(folder, name, text) {
  const wav = join(folder, `${name}.wav`);
  execFileSync("espeak-ng", ["-w", wav, text.slice(0, 400) || "silence"]);
  execFileSync("ffmpeg", ["-loglevel", "error", "-y", "-i", wav, "-b:a", "32k", join(folder, `${name}.mp3`)]);
}

/** Joins the MP3s at `sources` into `target` with ffmpeg's concat filter. */
function joinMp3(folder, sources, target) {
  const inputs = sources.flatMap((source) => ["-i", join(folder, source)]);
  const filter = `${sources.map((_, index) => `[${index}:a]`).join("")}concat=n=${sources.length}:v=0:a=1`;
  execFileSync("ffmpeg", ["-loglevel", "error", "-y", ...inputs, "-filter_complex", filter, join(folder, target)]);
}

async function multipart(request, raw) {
  const headers = { "content-type": request.headers["content-type"] ?? "" };
  return new Request("http://fake/", { method: "POST", headers, body: raw }).formData().catch(() => null);
}

/**
 * The audio routes for `service.use`. `audio.voices` is the list answered (null answers 500),
 * `audio.speech` the bodies of the speech requests, `audio.clones` the forms received, `audio.combined`
 * the combine requests; `audio.file(name)` the bytes of a served file ("1.mp3", "book-1.mp3").
 */
export function audioRoutes() {
  const folder = mkdtempSync(join(tmpdir(), "vorlith-fake-audio-"));
  const audio = {
    voices: [
      { id: "eve", name: "Eve", description: "Energetic, expressive", provider: "grok", category: "default" },
      { id: "nova", name: "Nova", provider: "openai" },
    ],
    speech: [],
    /** When a promise, the next speech answer waits for it. */
    holdNextSpeech: null,
    clones: [],
    combined: [],
    file: (name) => readFileSync(join(folder, name)),
    /** A WAV sample of `text` to upload as a clone sample; its path. */
    sample: (name, text) => {
      speak(folder, name, text);
      return join(folder, `${name}.wav`);
    },
  };
  let books = 0;
  const handle = (request, body, response, raw) => {
    const path = new URL(request.url, "http://fake").pathname;
    if (request.method === "GET" && path === "/api/ai/voices") {
      return audio.voices ? json(response, 200, { voices: audio.voices }) : json(response, 500, { message: "down" });
    }
    if (request.method === "POST" && path === "/api/ai/text-to-speech") {
      audio.speech.push(body);
      const name = String(audio.speech.length);
      const held = audio.holdNextSpeech;
      audio.holdNextSpeech = null;
      void Promise.resolve(held).then(() => {
        speak(folder, name, body.text);
        json(response, 200, { audioUrl: `${AUDIO_ORIGIN}/audio/${name}.mp3`, cost: 0.0125, duration: 2 });
      });
      return true;
    }
    if (request.method === "POST" && path === "/api/ai/clone-voice") {
      void multipart(request, raw).then((form) => {
        const files = form ? form.getAll("files").filter((part) => part instanceof Blob && part.size > 0) : [];
        const fields = { name: form?.get("name"), description: form?.get("description"), files: files.length };
        audio.clones.push(fields);
        if (typeof fields.name !== "string" || fields.name === "" || typeof fields.description !== "string" || !files.length) {
          return json(response, 400, { message: "name, description and files required" });
        }
        const id = `clone-${audio.clones.length}`;
        audio.voices = [...(audio.voices ?? []), { id, name: fields.name, category: "cloned", provider: "grok" }];
        return json(response, 200, { id });
      });
      return true;
    }
    if (request.method === "POST" && path === "/api/ai/combine-audio") {
      audio.combined.push(body);
      const urls = Array.isArray(body.audioUrls) ? body.audioUrls : [];
      const parts = Number(body.maxParts);
      if (urls.length === 0 || ![1, 2, 3].includes(parts)) return json(response, 400, { message: "bad request" });
      const sources = urls.map((url) => new URL(url).pathname.replace("/audio/", ""));
      const count = Math.min(parts, sources.length);
      const size = Math.ceil(sources.length / count);
      const made = [];
      for (let part = 0; part < count; part += 1) {
        const name = `book-${++books}.mp3`;
        joinMp3(folder, sources.slice(part * size, (part + 1) * size), name);
        made.push(`${AUDIO_ORIGIN}/audio/${name}`);
      }
      return json(response, 200, { audioUrls: made });
    }
    if (request.method === "GET" && path.startsWith("/audio/")) {
      const name = path.slice("/audio/".length);
      if (!/^[\w-]+\.(mp3|wav)$/.test(name)) return json(response, 404, { message: "no file" });
      const type = name.endsWith(".mp3") ? "audio/mpeg" : "audio/wav";
      response.writeHead(200, { ...cors, "Content-Type": type }).end(audio.file(name));
      return true;
    }
    return false;
  };
  return { audio, handle };
}

/** Serves a browser context's requests to the audio media host from the fake. */
export function routeAudioTo(context, service) {
  return routeHostTo(context, service, AUDIO_ORIGIN);
}
