// SPDX-License-Identifier: MIT
// The update diagnostics' view of the published manifest: fetched past every cache, and compared with the
// running version part by part.

/** Where the updater reads the published manifest. */
export const UPDATE_MANIFEST_URL = "https://releases.vorlith.app/latest.json";

/** The manifest fields the diagnostics show; the rest is shown as it came. */
export interface UpdateManifest {
  version?: string;
  build?: string | number;
  commit?: string;
  released?: string;
  pub_date?: string;
  platforms?: unknown;
}

export type VersionVerdict = "updateAvailable" | "devAhead" | "upToDate";

/** The parts of a version between its dots, each read as an integer; an unreadable part is 0. */
function versionParts(version: string): number[] {
  return version.split(".").map((part) => {
    const value = Number.parseInt(part, 10);
    return Number.isNaN(value) ? 0 : value;
  });
}

/** How the installed version stands against the published one; a missing part counts 0. */
export function compareVersions(installed: string, published: string): VersionVerdict {
  const mine = versionParts(installed);
  const theirs = versionParts(published);
  for (let i = 0; i < Math.max(mine.length, theirs.length); i += 1) {
    const difference = (mine[i] ?? 0) - (theirs[i] ?? 0);
    if (difference < 0) return "updateAvailable";
    if (difference > 0) return "devAhead";
  }
  return "upToDate";
}

/** GETs the manifest with `_` set to the time, bypassing caches; a non-success status fails "HTTP {status}". */
export async function fetchUpdateManifest(
  url: string = UPDATE_MANIFEST_URL,
  now: number = Date.now(),
): Promise<UpdateManifest> {
  const address = new URL(url);
  address.searchParams.set("_", String(now));
  const answer = await fetch(address, { cache: "no-store" });
  if (!answer.ok) throw new Error(`HTTP ${answer.status}`);
  return (await answer.json()) as UpdateManifest;
}
