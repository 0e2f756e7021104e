// SPDX-License-Identifier: MIT
// The cover designer's routes of the fake service: the image model list an administrator's designer asks
// for, and a painted cover answered as a PNG data address (only for requests that say they are a cover).

/** A 2×1 PNG, told apart from any other fake picture by its size. */
export const PAINTED_COVER = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/YURmXYAAAAASUVORK5CYII=",
  "base64",
);

export const coverModels = [
  { id: "img-cover-a", name: "Cover Alpha", provider: "Fake" },
  { id: "img-cover-b", name: "Cover Beta" },
];

const cors = { "Access-Control-Allow-Origin": "*" };

function json(response, status, body) {
  response.writeHead(status, { ...cors, "Content-Type": "application/json" }).end(JSON.stringify(body));
  return true;
}

/**
 * The routes for `service.use`. `covers.requests` collects the bodies of the cover requests, and
 * `covers.failNext` makes that many of the next ones fail with `covers.failure` (status and body).
 */
export function coverRoutes() {
  const covers = { requests: [], failNext: 0, failure: { status: 500, body: { error: "painter down" } } };
  const handle = (request, body, response) => {
    const url = new URL(request.url, "http://fake");
    if (request.method === "GET" && url.pathname === "/api/ai/models" && url.searchParams.get("type") === "image") {
      return json(response, 200, { models: coverModels });
    }
    if (request.method === "POST" && url.pathname === "/api/ai/generate-image" && body.entityType === "cover") {
      covers.requests.push(body);
      if (covers.failNext > 0) {
        covers.failNext -= 1;
        return json(response, covers.failure.status, covers.failure.body);
      }
      return json(response, 200, { imageUrl: `data:image/png;base64,${PAINTED_COVER.toString("base64")}`, cost: 0.08 });
    }
    return false;
  };
  return { covers, handle };
}
