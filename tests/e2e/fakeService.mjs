// SPDX-License-Identifier: MIT
// The maker's service on 127.0.0.1 as the sign-in screens and the AI features reach it: one account, the
// tokens it issued, the model policy and list, a chat answer streamed in pieces with pauses, a whole chat
// answer when no stream is asked for, the developmental edit's letter, the line and copy edits' answers, a
// selection suggestion answered after a pause, the querying texts the generators ask for, autocompletion
// (suggestions for the native command, a draft streamed in byte pieces for the writing agent), the entity
// card's profile, pictures (one failing on demand), research and prompt answers with the image model list,
// small PNGs under a media host the page may show, the story bible and author blueprint, a transcript of a
// multipart recording, CORS headers for the page's origin. `routeServiceTo` sends
// a page's service requests here, `routeMediaTo` the media host's.

import { createServer } from "node:http";

export const account = {
  email: "writer@example.com",
  password: "correct horse",
  user: { id: "u-writer", email: "writer@example.com", name: "Wren", isAdmin: false },
};

/** The service's text default and list, as the chat panel shows them. */
export const modelPolicy = {
  defaults: { text: "vorlith-house", image: "img-1", video: "vid-1" },
  nonAdminLocked: true,
  recommended: ["vorlith-house"],
};
export const textModels = [
  { id: "vorlith-house", name: "Vorlith House", description: "" },
  { id: "deepseek-v4-flash", name: "DeepSeek Flash", description: "" },
];

/** The host of the pictures the fake's image answers point at; the page's img-src allows it. */
export const MEDIA_ORIGIN = "https://media.vorlith.app";

// A 1×1 PNG.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==",
  "base64",
);

const cors = {
  "Access-Control-Allow-Origin": "*",
  "Access-Control-Allow-Headers": "Authorization, Content-Type",
  "Access-Control-Allow-Methods": "GET, POST, OPTIONS",
};

function answer(request, body, tokens, user) {
  const path = new URL(request.url, "http://fake").pathname;
  if (request.method === "POST" && path === "/api/auth/login") {
    if (body.email !== account.email || body.password !== account.password) {
      return [401, { error: "Invalid email or password" }];
    }
    const token = `tok-${tokens.size + 1}-${Math.random().toString(16).slice(2)}`;
    tokens.add(token);
    return [200, { user, token }];
  }
  if (path === "/api/auth/me") {
    const token = /^Bearer (.+)$/.exec(request.headers.authorization ?? "")?.[1];
    if (!tokens.has(token)) return [401, { error: "Invalid token", code: "INVALID_TOKEN" }];
    return [200, { user }];
  }
  if (path === "/api/auth/signup-config") return [200, { required: false, siteKey: "" }];
  if (path === "/api/ai/model-policy") return [200, modelPolicy];
  if (path === "/api/ai/models") return [200, { models: textModels }];
  if (path === "/api/ai/image-models") return [200, { models: [{ id: "img-1", name: "Image One", provider: "Fake" }] }];
  return [404, { error: `no route ${path}` }];
}

/** A request's JSON body; {} when it is empty or not JSON (a multipart upload, say). */
function parseJson(raw) {
  try {
    return raw.length ? JSON.parse(raw.toString()) : {};
  } catch {
    return {};
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Streams `chat.pieces` as Server-Sent Events, `chat.pauseMs` apart, then the closing event with the cost;
 * after the first piece it also waits for `chat.holdAfterFirst` when that is a promise.
 */
async function streamChat(response, chat) {
  response.writeHead(200, { "Content-Type": "text/event-stream", "Cache-Control": "no-cache" });
  for (const [index, piece] of chat.pieces.entries()) {
    await sleep(chat.pauseMs);
    if (index === 1) await chat.holdAfterFirst;
    response.write(`data: ${JSON.stringify({ content: piece })}\n\n`);
  }
  response.end(`data: ${JSON.stringify({ done: true, tokensUsed: 42, cost: chat.cost })}\n\n`);
}

/** Answers `reply` after `reply.delayMs`: its `status` with `{ error }` when it is not 200, else the letter. */
async function answerLater(response, reply) {
  await sleep(reply.delayMs);
  const body =
    reply.status === 200
      ? { message: reply.message, tokensUsed: reply.tokensUsed, cost: reply.cost }
      : { error: reply.error };
  response.writeHead(reply.status, { ...cors, "Content-Type": "application/json" }).end(JSON.stringify(body));
}

/** The entity card's answers: `profile` of generate-entity, the pictures with `failNext` of them refused, research. */
function answerEntityCard(request, body, entity) {
  if (request.url === "/api/ai/generate-entity") return [200, { entityData: entity.profile, cost: 0.02 }];
  if (request.url === "/api/ai/generate-image") {
    if (entity.failNext > 0) {
      entity.failNext -= 1;
      return [500, { error: "image service busy" }];
    }
    entity.images += 1;
    return [200, { imageUrl: `${MEDIA_ORIGIN}/img/${entity.images}.png`, cost: 0.04 }];
  }
  if (request.url === "/api/ai/web-search") return [200, { results: entity.research, cost: 0.001 }];
  if (request.url === "/api/ai/enhance-image-prompt") return [200, { enhancedPrompt: `Vivid: ${body.prompt}` }];
  return null;
}

/**
 * Answers an autocompletion: the writing agent's prompt gets `autocomplete.draft` as a stream written in
 * the byte pieces given, `pauseMs` apart (a piece may end inside a character); any other prompt the
 * `suggestions` as one JSON answer.
 */
async function answerAutocomplete(response, body, autocomplete) {
  if (!String(body.systemPrompt).includes("AI writing agent")) {
    response
      .writeHead(200, { ...cors, "Content-Type": "application/json" })
      .end(JSON.stringify({ suggestions: autocomplete.suggestions, tokensUsed: 7, cost: 0.001 }));
    return;
  }
  response.writeHead(200, { ...cors, "Content-Type": "text/event-stream", "Cache-Control": "no-cache" });
  const bytes = Buffer.concat(autocomplete.draft.map((piece) => Buffer.from(`data: ${JSON.stringify({ content: piece })}\n\n`)));
  const step = autocomplete.byteStep;
  for (let at = 0; at < bytes.length; at += step) {
    await sleep(autocomplete.pauseMs);
    response.write(bytes.subarray(at, at + step));
  }
  response.end(`data: ${JSON.stringify({ done: true })}\n\n`);
}

/** Answers a transcription when the form holds both parts: a non-empty "audio" file and a "sessionId". */
async function answerTranscription(request, bytes, response, transcription) {
  const headers = { "content-type": request.headers["content-type"] ?? "" };
  const form = await new Request("http://fake/", { method: "POST", headers, body: bytes }).formData().catch(() => null);
  const audio = form?.get("audio");
  const sessionId = form?.get("sessionId");
  transcription.received.push({ fileName: audio?.name, type: audio?.type, size: audio?.size, sessionId });
  const complete = audio instanceof Blob && audio.size > 0 && typeof sessionId === "string" && sessionId !== "";
  const [status, body] = complete ? [200, { text: transcription.text }] : [400, { error: "audio and sessionId required" }];
  response.writeHead(status, { ...cors, "Content-Type": "application/json" }).end(JSON.stringify(body));
}

/**
 * Starts the service for the one account, signing in as `user`; `requests` lists "METHOD path" and the
 * parsed body of every request, `tokens` the issued tokens; `chat` is the answer of the next streamed chat
 * turns, `followUp` of the next whole chat answers, `devEdit` of the next developmental edits, `lineEdit` and
 * `copyEdit` of the next line and copy edits, `suggestion` of the next selection suggestions, `querying`
 * the `message` of each querying generator by its endpoint ("generate-query-letter", "generate-synopsis",
 * "generate-pitch", "find-comp-titles"), `autocomplete` of the next autocompletions, `entity` the entity
 * card's answers, `storyBible` and `authorBlueprint` of the next generations, and `transcription` the next
 * transcript and the forms received.
 */
export async function startFakeService(user = account.user) {
  const requests = [];
  const tokens = new Set();
  const chat = { pieces: ["Hello."], pauseMs: 50, cost: 0.01, holdAfterFirst: null };
  const followUp = { message: "Sure.", tokensUsed: 12, cost: 0.001, delayMs: 0, status: 200, error: "" };
  const devEdit = { message: "# Letter", tokensUsed: 100, cost: 0.01, delayMs: 0, status: 200, error: "" };
  const lineEdit = { message: '{"edits": []}', tokensUsed: 80, cost: 0.002, delayMs: 0, status: 200, error: "" };
  const copyEdit = { message: "", tokensUsed: 900, cost: 0.02, delayMs: 0, status: 200, error: "" };
  const storyBible = { message: "# Bible", tokensUsed: 500, cost: 0.05, delayMs: 0, status: 200, error: "" };
  const authorBlueprint = { message: "# Voice", tokensUsed: 400, cost: 0.04, delayMs: 0, status: 200, error: "" };
  const transcription = { text: "Dictated line.", received: [] };
  const replies = {
    "/api/ai/story-bible": storyBible,
    "/api/ai/author-blueprint": authorBlueprint,
    "/api/ai/developmental-edit": devEdit,
    "/api/ai/line-edit": lineEdit,
    "/api/ai/copy-edit": copyEdit,
  };
  const suggestion = { message: "", pauseMs: 50 };
  const querying = {};
  const entity = { profile: {}, failNext: 0, images: 0, research: [] };
  const autocomplete = { suggestions: [{ text: "Wind." }], draft: ["Draft."], byteStep: 7, pauseMs: 20 };
  const handlers = [];
  const server = createServer((request, response) => {
    const chunks = [];
    request.on("data", (chunk) => chunks.push(chunk));
    request.on("end", () => {
      if (request.method === "OPTIONS") {
        response.writeHead(204, cors).end();
        return;
      }
      const line = `${request.method} ${request.url}`;
      if (request.method === "POST" && request.url === "/api/ai/transcribe") {
        requests.push({ line, authorization: request.headers.authorization, body: {} });
        void answerTranscription(request, Buffer.concat(chunks), response, transcription);
        return;
      }
      const raw = Buffer.concat(chunks);
      const body = parseJson(raw);
      requests.push({ line, authorization: request.headers.authorization, body });
      if (handlers.some((handle) => handle(request, body, response, raw))) return;
      if (request.method === "POST" && request.url === "/api/ai/chat") {
        void (body.stream === false ? answerLater(response, { ...followUp }) : streamChat(response, { ...chat }));
        return;
      }
      const edit = request.method === "POST" ? replies[request.url] : undefined;
      if (edit) {
        void answerLater(response, { ...edit });
        return;
      }
      if (request.method === "POST" && request.url === "/api/ai/autocomplete") {
        void answerAutocomplete(response, body, { ...autocomplete });
        return;
      }
      if (request.method === "POST" && request.url === "/api/ai/ai-suggestion") {
        const { message, pauseMs } = suggestion;
        setTimeout(() => {
          response.writeHead(200, { "Content-Type": "application/json" }).end(JSON.stringify({ message }));
        }, pauseMs);
        return;
      }
      const generator = /^\/api\/ai\/([a-z-]+)$/.exec(request.url)?.[1];
      if (request.method === "POST" && generator in querying) {
        response.writeHead(200, { "Content-Type": "application/json" });
        response.end(JSON.stringify({ message: querying[generator], tokensUsed: 10, cost: 0.001 }));
        return;
      }
      if (request.method === "GET" && request.url.startsWith("/img/")) {
        response.writeHead(200, { "Content-Type": "image/png" }).end(PNG);
        return;
      }
      const [status, reply] =
        (request.method === "POST" && answerEntityCard(request, body, entity)) || answer(request, body, tokens, user);
      response.writeHead(status, { ...cors, "Content-Type": "application/json" }).end(JSON.stringify(reply));
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${server.address().port}`;
  const close = () => new Promise((resolve) => server.close(resolve));
  /** Adds a feature's routes: `handle(request, body, response, raw)` answers and returns true, or returns false. */
  const use = (handle) => handlers.push(handle);
  return {
    url,
    use,
    requests,
    tokens,
    chat,
    followUp,
    devEdit,
    lineEdit,
    copyEdit,
    suggestion,
    querying,
    autocomplete,
    entity,
    storyBible,
    authorBlueprint,
    transcription,
    close,
  };
}

/**
 * Serves a browser context's requests to the maker's service ("/api/…" on any origin but the devhost's)
 * from the fake, so the page built with the real service address talks to 127.0.0.1 only.
 */
export async function routeServiceTo(context, service, devhostOrigin) {
  await context.route(
    (url) => url.origin !== devhostOrigin && url.pathname.startsWith("/api/"),
    async (route) => {
      const target = new URL(route.request().url());
      const response = await route.fetch({ url: service.url + target.pathname + target.search });
      await route.fulfill({ response });
    },
  );
}

/** Serves a browser context's requests to the media host from the fake. */
export async function routeMediaTo(context, service) {
  await context.route(`${MEDIA_ORIGIN}/**`, async (route) => {
    const target = new URL(route.request().url());
    const response = await route.fetch({ url: service.url + target.pathname });
    await route.fulfill({ response });
  });
}
