// SPDX-License-Identifier: MIT
// The settings window's routes on the fake maker's service: the writer's AI instruction, kept per token's
// account, and a published update manifest on the download host, which the browser context sends here.

const json = (response, status, body) =>
  response
    .writeHead(status, {
      "Access-Control-Allow-Origin": "*",
      "Content-Type": "application/json",
      "Cache-Control": "no-store",
    })
    .end(JSON.stringify(body));

/** The download host's manifest address, as the update diagnostics ask for it. */
export const MANIFEST_URL = "https://releases.vorlith.app/latest.json";

/**
 * Registers the routes on `service`; answers their state: `aiBehavior.prompt` (the stored instruction) and
 * `manifest` (the published "latest.json", `manifestQueries` the query strings it was asked with).
 */
export function useSettingsRoutes(service) {
  const state = { aiBehavior: { prompt: "" }, manifest: { version: "0.1.2" }, manifestQueries: [] };
  service.use((request, body, response) => {
    const url = new URL(request.url, "http://fake");
    if (url.pathname === "/api/preferences/ai-behavior") {
      if (!/^Bearer tok-/.test(request.headers.authorization ?? "")) {
        json(response, 401, { error: "Invalid token" });
      } else if (request.method === "POST") {
        state.aiBehavior.prompt = String(body.prompt);
        json(response, 200, { success: true });
      } else {
        json(response, 200, { prompt: state.aiBehavior.prompt });
      }
      return true;
    }
    if (url.pathname === "/latest.json") {
      state.manifestQueries.push(url.search);
      json(response, 200, state.manifest);
      return true;
    }
    return false;
  });
  return state;
}

/** Sends a browser context's requests for the published manifest to `service`. */
export async function routeManifestTo(context, service) {
  await context.route(`${MANIFEST_URL}?*`, async (route) => {
    const target = new URL(route.request().url());
    const response = await route.fetch({ url: service.url + target.pathname + target.search });
    await route.fulfill({ response });
  });
}
