// SPDX-License-Identifier: MIT
// Links of the program's own scheme that the maker's web pages open to hand control back: parsing into
// routes, and the subscription to the deep-link plugin that feeds them to a handler once each per run.

import { deepLink, hasBridge } from "@/bridge";

export const DEEP_LINK_SCHEME = "dezarira:";

/** A link turned into its route and parameters. */
export type DeepLinkRoute =
  | { route: "oauth/callback"; code: string; state: string }
  | { route: "signup/callback"; code: string; state: string }
  | { route: "impersonate"; code: string }
  | { route: "verify-email"; token: string }
  | { route: "reset-password"; token: string };

export type DeepLinkHandler = (route: DeepLinkRoute, link: string) => void;

/**
 * Host and path in lower case joined by "/", the path without its outer slashes; either one alone when the
 * other is empty.
 */
function routeName(url: URL): string {
  const host = url.hostname.toLowerCase();
  const path = url.pathname.replace(/^\/+|\/+$/g, "").toLowerCase();
  if (host && path) return `${host}/${path}`;
  return host || path;
}

/** The first of `names` present in the query with a non-empty value. */
function queryValue(url: URL, ...names: string[]): string | null {
  for (const name of names) {
    const value = url.searchParams.get(name);
    if (value) return value;
  }
  return null;
}

/** The route of a link text, or null for a text that is no URL, of another scheme, unknown or incomplete. */
export function parseDeepLink(text: string): DeepLinkRoute | null {
  let url: URL;
  try {
    url = new URL(text.trim());
  } catch {
    return null;
  }
  if (url.protocol !== DEEP_LINK_SCHEME) return null;
  const code = queryValue(url, "code");
  const state = queryValue(url, "state");
  switch (routeName(url)) {
    case "oauth/callback":
      return code && state ? { route: "oauth/callback", code, state } : null;
    case "signup/callback":
      return code && state ? { route: "signup/callback", code, state } : null;
    case "impersonate":
      return code ? { route: "impersonate", code } : null;
    case "verify":
    case "verify-email": {
      const token = queryValue(url, "verify", "token");
      return token ? { route: "verify-email", token } : null;
    }
    case "reset-password": {
      const token = queryValue(url, "token");
      return token ? { route: "reset-password", token } : null;
    }
    default:
      return null;
  }
}

/** Link texts handled in this run: a link opened twice (a verification link clicked again) is ignored. */
const linksHandledThisRun = new Set<string>();

function deliver(links: readonly string[], handler: DeepLinkHandler, handledLinks: Set<string>): void {
  for (const link of links) {
    if (handledLinks.has(link)) continue;
    handledLinks.add(link);
    const route = parseDeepLink(link);
    if (!route) {
      // The link itself may carry a secret code, so it stays out of the log.
      console.warn("[deepLinks] Ignoring unrecognised deep link");
      continue;
    }
    handler(route, link);
  }
}

/**
 * Feeds new links and the links the program was started with to `handler`, each link text once per run
 * (`handledLinks`); resolves with the function that ends the subscription. Outside the desktop window nothing
 * is listened to.
 */
export async function startDeepLinks(
  handler: DeepLinkHandler,
  handledLinks: Set<string> = linksHandledThisRun,
): Promise<() => void> {
  if (!hasBridge()) return () => undefined;
  const unlisten = await deepLink.onOpenUrl((links) => deliver(links, handler, handledLinks));
  try {
    const initial = await deepLink.getCurrent();
    if (initial) deliver(Array.isArray(initial) ? initial : [initial], handler, handledLinks);
  } catch {
    // A program started without a link, or a plugin that cannot say, leaves nothing to handle.
  }
  return unlisten;
}
