// SPDX-License-Identifier: MIT
// Which local project and chapters belong to which cloud ones, kept in local storage by project folder, and
// the time rules the sync judges changes by.

const MAPPINGS_KEY = "cloud_sync_mappings";

/** The time a pair adopted by title starts with, so that both sides count as changed since it. */
export const EPOCH = "1970-01-01T00:00:00.000Z";

/** One local chapter's cloud twin. */
export interface ChapterPair {
  remoteId: string;
  /** Local time of the last sync of this chapter. */
  lastSyncedAt: string;
  /** The cloud chapter's own `updatedAt` as seen at that sync; absent in pairs written before it was kept. */
  remoteUpdatedAt?: string;
}

/** One local project's cloud twin and its chapter pairs, keyed by local chapter id. */
export interface ProjectPair {
  localId: string;
  cloudId: string;
  lastSyncedAt: string;
  chapters: Record<string, ChapterPair>;
}

const OFFSET_AT_END = /[+-]\d{2}:?\d{2}$/;

/**
 * A time text as milliseconds since 1970: with "Z" or a numeric offset as written, otherwise read as UTC
 * (its first space standing for "T"); empty or unreadable gives 0.
 */
export function instantOf(time: string | null | undefined): number {
  if (!time) return 0;
  let text = time.trim();
  if (!/z/i.test(text) && !OFFSET_AT_END.test(text)) {
    text = text.replace(" ", "T") + "Z";
  } else if (/[+-]\d{4}$/.test(text)) {
    text = `${text.slice(0, -2)}:${text.slice(-2)}`;
  }
  const instant = Date.parse(text);
  return Number.isNaN(instant) ? 0 : instant;
}

/** True when `time` is strictly later than `since`. */
export function isLater(time: string | null | undefined, since: string | null | undefined): boolean {
  return instantOf(time) > instantOf(since);
}

function isProjectPair(value: unknown): value is ProjectPair {
  return typeof value === "object" && value !== null && typeof (value as ProjectPair).cloudId === "string";
}

/** Every stored pair by project folder; unreadable storage counts as none. */
export function readAllPairs(): Record<string, unknown> {
  try {
    const parsed: unknown = JSON.parse(window.localStorage.getItem(MAPPINGS_KEY) ?? "{}");
    return typeof parsed === "object" && parsed !== null && !Array.isArray(parsed)
      ? (parsed as Record<string, unknown>)
      : {};
  } catch {
    return {};
  }
}

/** The pair of the project folder `path`, or null. */
export function readProjectPair(path: string): ProjectPair | null {
  const entry = readAllPairs()[path];
  if (!isProjectPair(entry)) return null;
  const chapters = typeof entry.chapters === "object" && entry.chapters !== null ? entry.chapters : {};
  return { ...entry, chapters };
}

/** Writes the pair of `path` with `lastSyncedAt` now; without `chapters` the stored chapter pairs stay. */
export function writeProjectPair(
  path: string,
  pair: { localId: string; cloudId: string; chapters?: Record<string, ChapterPair> },
): void {
  const all = readAllPairs();
  const chapters = pair.chapters ?? readProjectPair(path)?.chapters ?? {};
  all[path] = {
    localId: pair.localId,
    cloudId: pair.cloudId,
    lastSyncedAt: new Date().toISOString(),
    chapters,
  };
  window.localStorage.setItem(MAPPINGS_KEY, JSON.stringify(all));
}

/** Local project folder → cloud id of every readable pair. */
export function syncedProjectMap(): Record<string, string> {
  const map: Record<string, string> = {};
  for (const [path, entry] of Object.entries(readAllPairs())) {
    if (isProjectPair(entry)) map[path] = entry.cloudId;
  }
  return map;
}

/**
 * The chapter pairs of one project during a sync operation. Each change is written at once, so an
 * operation that fails half-way leaves the pairs of what it did.
 */
export class PairBook {
  readonly chapters: Record<string, ChapterPair>;

  constructor(
    private readonly path: string,
    private readonly localId: string,
    private readonly cloudId: string,
  ) {
    this.chapters = { ...(readProjectPair(path)?.chapters ?? {}) };
  }

  /** Pairs a local chapter with a cloud one; `syncedAt` defaults to now. */
  set(
    localChapterId: string,
    remoteId: string,
    remoteUpdatedAt?: string,
    syncedAt = new Date().toISOString(),
  ) {
    const pair: ChapterPair = { remoteId, lastSyncedAt: syncedAt };
    if (remoteUpdatedAt) pair.remoteUpdatedAt = remoteUpdatedAt;
    this.chapters[localChapterId] = pair;
    this.save();
  }

  /** Keeps the cloud chapters' `updatedAt` as now seen in the pairs that point at them. */
  noteRemoteTimes(remote: readonly { id: string; updatedAt: string }[], localChapterIds: Iterable<string>) {
    const times = new Map(remote.map((chapter) => [chapter.id, chapter.updatedAt]));
    for (const localId of localChapterIds) {
      const pair = this.chapters[localId];
      const time = pair && times.get(pair.remoteId);
      if (pair && time) pair.remoteUpdatedAt = time;
    }
    this.save();
  }

  /** The local chapter id paired with a cloud chapter, among `existing` local ids. */
  localIdOf(remoteId: string, existing: ReadonlySet<string>): string | undefined {
    return Object.entries(this.chapters).find(
      ([localId, pair]) => pair.remoteId === remoteId && existing.has(localId),
    )?.[0];
  }

  save(): void {
    writeProjectPair(this.path, { localId: this.localId, cloudId: this.cloudId, chapters: this.chapters });
  }
}

/** True when the cloud chapter changed since the pair's sync: by its own clock when the pair knows it. */
export function cloudChangedSince(pair: ChapterPair, remoteUpdatedAt: string): boolean {
  return isLater(remoteUpdatedAt, pair.remoteUpdatedAt ?? pair.lastSyncedAt);
}
