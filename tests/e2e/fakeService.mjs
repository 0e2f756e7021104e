// SPDX-License-Identifier: MIT
// The maker's service as the sign-in screens reach it, on 127.0.0.1: one account, the tokens it issued,
// CORS headers for the page's origin. `routeServiceTo` sends a page's service requests here.

import { createServer } from "node:http";

export const account = {
  email: "writer@example.com",
  password: "correct horse",
  user: { id: "u-writer", email: "writer@example.com", name: "Wren", isAdmin: false },
};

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
  return [404, { error: `no route ${path}` }];
}

/**
 * Starts the service for the one account, signing in as `user`; `requests` lists "METHOD path" of every
 * request, `tokens` the issued tokens.
 */
export async function startFakeService(user = account.user) {
  const requests = [];
  const tokens = new Set();
  const server = createServer((request, response) => {
    let text = "";
    request.on("data", (chunk) => (text += chunk));
    request.on("end", () => {
      if (request.method === "OPTIONS") {
        response.writeHead(204, cors).end();
        return;
      }
      const line = `${request.method} ${request.url}`;
      requests.push({ line, authorization: request.headers.authorization });
      const [status, body] = answer(request, text ? JSON.parse(text) : {}, tokens, user);
      response.writeHead(status, { ...cors, "Content-Type": "application/json" }).end(JSON.stringify(body));
    });
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const url = `http://127.0.0.1:${server.address().port}`;
  return { url, requests, tokens, close: () => new Promise((resolve) => server.close(resolve)) };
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
