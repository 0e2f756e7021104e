// SPDX-License-Identifier: MIT
// A small HTTP stand-in for the maker's service on 127.0.0.1, recording each request.

import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

export interface ServiceRequest {
  method: string;
  url: string;
  headers: IncomingMessage["headers"];
  body: string;
}

export type Route = (request: ServiceRequest) => { status: number; body?: unknown };

export interface FakeService {
  url: string;
  requests: ServiceRequest[];
  /** Resolves once `count` requests have arrived. */
  waitForRequests: (count: number) => Promise<ServiceRequest[]>;
  close: () => Promise<void>;
}

export async function startFakeService(route: Route): Promise<FakeService> {
  const requests: ServiceRequest[] = [];
  const waiters: { count: number; resolve: (list: ServiceRequest[]) => void }[] = [];
  const server = createServer((incoming: IncomingMessage, outgoing: ServerResponse) => {
    let body = "";
    incoming.on("data", (chunk: Buffer) => (body += chunk.toString()));
    incoming.on("end", () => {
      const cors = {
        "Access-Control-Allow-Origin": "*",
        "Access-Control-Allow-Headers": "Authorization, Content-Type",
        "Access-Control-Allow-Methods": "GET, POST, OPTIONS",
      };
      if (incoming.method === "OPTIONS") {
        outgoing.writeHead(204, cors).end();
        return;
      }
      const request = {
        method: incoming.method ?? "",
        url: incoming.url ?? "",
        headers: incoming.headers,
        body,
      };
      requests.push(request);
      const answer = route(request);
      outgoing.writeHead(answer.status, { ...cors, "Content-Type": "application/json" });
      outgoing.end(answer.body === undefined ? "" : JSON.stringify(answer.body));
      for (const waiter of waiters.filter((item) => requests.length >= item.count)) {
        waiter.resolve(requests);
      }
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    requests,
    waitForRequests: (count) =>
      requests.length >= count
        ? Promise.resolve(requests)
        : new Promise((resolve) => waiters.push({ count, resolve })),
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
