// SPDX-License-Identifier: MIT
// What the world-building board computes without the page: its stored state and how it is read back, which
// world items are objects, where records without a place go, the canvas size and the connection curves.

import type { Chapter } from "@/api/records";
import type { PlanningCharacter, PlanningLocation, PlanningWorldItem } from "@/stores/planningStore";

/** A card's kind on the board; objects are "weapon". */
export type BoardKind = "character" | "location" | "weapon";

export interface Point {
  x: number;
  y: number;
}

export interface CardPosition extends Point {
  /** "character-", "location-" or "object-" and the record's id. */
  id: string;
  type: BoardKind;
  /** The chapter column the card was placed in. */
  chapterId: string | null;
}

export interface Connection {
  id: string;
  fromId: string;
  toId: string;
  type: "related";
  label?: string;
}

export interface CanvasText extends Point {
  id: string;
  text: string;
}

export interface BoardState {
  positions: CardPosition[];
  connections: Connection[];
  canvasTexts: CanvasText[];
}

export const EMPTY_BOARD: BoardState = { positions: [], connections: [], canvasTexts: [] };

export const CARD_WIDTH = 96;
export const CARD_HEIGHT = 64;
export const COLUMN_WIDTH = 300;
export const CANVAS_MIN_WIDTH = 1200;
export const CANVAS_HEIGHT = 800;

const COLUMN_INSET = 50;
const ROW_STEP = 80;
const ROWS_PER_BAND = 5;
/** The top of each kind's band of cards. */
const BAND_TOP: Record<BoardKind, number> = { character: 150, location: 400, weapon: 650 };
const ID_PREFIX: Record<BoardKind, string> = {
  character: "character-",
  location: "location-",
  weapon: "object-",
};
/** Where a connection leaves and aims into a card, from its top-left corner. */
const ANCHOR = { x: 50, y: 30 };
const LABEL_RISE = 10;
/** How far outside the target card a connection ends, so that its arrowhead stays clear of the card. */
const ARROW_GAP = 2;
/** Steps of the search for the curve's entry into the target card. */
const ENTRY_STEPS = 64;

export function boardStateKey(projectId: string): string {
  return `worldbuilding_${projectId}`;
}

export function positionId(kind: BoardKind, recordId: string): string {
  return ID_PREFIX[kind] + recordId;
}

const KINDS: readonly BoardKind[] = ["character", "location", "weapon"];

type Entry = Record<string, unknown>;

function entries(value: unknown): Entry[] {
  return Array.isArray(value)
    ? value.filter((entry): entry is Entry => typeof entry === "object" && entry !== null)
    : [];
}

const isNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);
const isText = (value: unknown): value is string => typeof value === "string" && value !== "";

/** The stored state; entries that lack what the board needs are dropped, unreadable text is an empty board. */
export function parseBoardState(stored: string | null): BoardState {
  let parsed: unknown;
  try {
    parsed = stored === null ? null : JSON.parse(stored);
  } catch {
    return EMPTY_BOARD;
  }
  if (typeof parsed !== "object" || parsed === null) return EMPTY_BOARD;
  const state = parsed as Entry;
  return {
    positions: entries(state.positions)
      .filter((entry) => isText(entry.id) && KINDS.includes(entry.type as BoardKind))
      .filter((entry) => isNumber(entry.x) && isNumber(entry.y))
      .map((entry) => ({
        id: entry.id as string,
        type: entry.type as BoardKind,
        x: entry.x as number,
        y: entry.y as number,
        chapterId: typeof entry.chapterId === "string" ? entry.chapterId : null,
      })),
    connections: entries(state.connections)
      .filter((entry) => isText(entry.id) && isText(entry.fromId) && isText(entry.toId))
      .map((entry) => ({
        id: entry.id as string,
        fromId: entry.fromId as string,
        toId: entry.toId as string,
        type: "related" as const,
        ...(typeof entry.label === "string" ? { label: entry.label } : {}),
      })),
    canvasTexts: entries(state.canvasTexts)
      .filter((entry) => isText(entry.id) && typeof entry.text === "string")
      .filter((entry) => isNumber(entry.x) && isNumber(entry.y))
      .map((entry) => ({
        id: entry.id as string,
        x: entry.x as number,
        y: entry.y as number,
        text: entry.text as string,
      })),
  };
}

/** A world item's type as the board reads it: `item_type`, else `type`, lower-cased. */
function itemType(item: PlanningWorldItem): string {
  return (item.item_type || item.type || "").toLowerCase();
}

/** Whether a world item stands on the board: its type names an object or a weapon, or it has none. */
export function isBoardObject(item: PlanningWorldItem): boolean {
  const type = itemType(item);
  return type === "" || type.includes("object") || type.includes("weapon");
}

/** One card of the board: its kind, position id and record. */
export type BoardCard =
  | { kind: "character"; id: string; record: PlanningCharacter }
  | { kind: "location"; id: string; record: PlanningLocation }
  | { kind: "weapon"; id: string; record: PlanningWorldItem };

export interface BoardLists {
  characters: readonly PlanningCharacter[];
  locations: readonly PlanningLocation[];
  worldItems: readonly PlanningWorldItem[];
}

/** Every card of the board in list order: characters, locations, then the world items that are objects. */
export function boardCards({ characters, locations, worldItems }: BoardLists): BoardCard[] {
  return [
    ...characters.map((record) => ({
      kind: "character" as const,
      id: positionId("character", record.id),
      record,
    })),
    ...locations.map((record) => ({
      kind: "location" as const,
      id: positionId("location", record.id),
      record,
    })),
    ...worldItems
      .filter(isBoardObject)
      .map((record) => ({ kind: "weapon" as const, id: positionId("weapon", record.id), record })),
  ];
}

/** The top-left corner of the `index`-th card of a kind (from 0) in chapter column `column` (−1: none). */
export function bandPoint(kind: BoardKind, column: number, index: number): Point {
  return {
    x: column < 0 ? COLUMN_INSET : column * COLUMN_WIDTH + COLUMN_INSET,
    y: BAND_TOP[kind] + (index % ROWS_PER_BAND) * ROW_STEP,
  };
}

/**
 * The positions with one added for every card that has none: in the column of its first-appearance chapter
 * (else the first chapter), in its kind's band by its place in the list. Placed cards never move; the same
 * list comes back when nothing was missing.
 */
export function placeMissing(
  positions: CardPosition[],
  cards: readonly BoardCard[],
  chapters: readonly Pick<Chapter, "id">[],
): CardPosition[] {
  const placed = new Set(positions.map((position) => position.id));
  const counts: Record<BoardKind, number> = { character: 0, location: 0, weapon: 0 };
  const added: CardPosition[] = [];
  for (const card of cards) {
    const index = counts[card.kind]++;
    if (placed.has(card.id)) continue;
    const chapterId = card.record.first_appearance_chapter_id || chapters[0]?.id || null;
    const column = chapters.findIndex((chapter) => chapter.id === chapterId);
    added.push({ id: card.id, type: card.kind, chapterId, ...bandPoint(card.kind, column, index) });
  }
  return added.length === 0 ? positions : [...positions, ...added];
}

/** The canvas width: one column per chapter, never narrower than the minimum. */
export function canvasWidth(chapterCount: number): number {
  return Math.max(chapterCount * COLUMN_WIDTH, CANVAS_MIN_WIDTH);
}

/**
 * The curve of a connection between two cards, aimed from anchor to anchor and bent towards the start's
 * height, cut where it enters the target card so that its arrowhead shows; and where its label stands.
 */
export function connectionGeometry(from: Point, to: Point): { path: string; label: Point } {
  const start = { x: from.x + ANCHOR.x, y: from.y + ANCHOR.y };
  const control = { x: (start.x + to.x + ANCHOR.x) / 2, y: start.y };
  const aim = { x: to.x + ANCHOR.x, y: to.y + ANCHOR.y };
  const t = entryIntoCard([start, control, aim], to);
  const [cutControl, end] = [lerp(start, control, t), curvePoint([start, control, aim], t)];
  return {
    path: `M ${start.x} ${start.y} Q ${round(cutControl.x)} ${round(cutControl.y)} ${round(end.x)} ${round(end.y)}`,
    label: { x: (from.x + to.x) / 2 + ANCHOR.x, y: from.y - LABEL_RISE },
  };
}

type Curve = readonly [Point, Point, Point];

const lerp = (a: Point, b: Point, t: number): Point => ({
  x: a.x + (b.x - a.x) * t,
  y: a.y + (b.y - a.y) * t,
});
const curvePoint = ([a, b, c]: Curve, t: number): Point => lerp(lerp(a, b, t), lerp(b, c, t), t);
const round = (value: number) => Math.round(value * 10) / 10;

/** Whether `point` lies on the card at `corner` or within the arrow's gap around it. */
function nearCard(point: Point, corner: Point): boolean {
  return (
    point.x >= corner.x - ARROW_GAP &&
    point.x <= corner.x + CARD_WIDTH + ARROW_GAP &&
    point.y >= corner.y - ARROW_GAP &&
    point.y <= corner.y + CARD_HEIGHT + ARROW_GAP
  );
}

/**
 * The curve's parameter where it last comes near the target card: the first step back from the end that lies
 * clear of the card, refined by halving. A curve that starts on the target card (overlapping cards) is not cut.
 */
function entryIntoCard(curve: Curve, corner: Point): number {
  if (nearCard(curve[0], corner)) return 1;
  let outside = 0;
  for (let step = ENTRY_STEPS - 1; step >= 0; step--) {
    if (!nearCard(curvePoint(curve, step / ENTRY_STEPS), corner)) {
      outside = step / ENTRY_STEPS;
      break;
    }
  }
  let inside = outside + 1 / ENTRY_STEPS;
  for (let halving = 0; halving < 12; halving++) {
    const middle = (outside + inside) / 2;
    if (nearCard(curvePoint(curve, middle), corner)) inside = middle;
    else outside = middle;
  }
  return outside;
}

/** A new connection between two cards, named by its creation time. */
export function newConnection(fromId: string, toId: string, now = Date.now()): Connection {
  return { id: `conn-${now}`, fromId, toId, type: "related" };
}

/** A new canvas text at `at`, named by its creation time. */
export function newCanvasText(at: Point, text: string, now = Date.now()): CanvasText {
  return { id: `text-${now}`, ...at, text };
}

/** Whether a card's name holds the search text, ignoring case; an empty search holds every card. */
export function matchesSearch(name: string, search: string): boolean {
  return name.toLowerCase().includes(search.trim().toLowerCase());
}
