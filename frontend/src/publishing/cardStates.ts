// SPDX-License-Identifier: MIT
// The format manager's cards: which targets are exporting now and which were exported since it opened.

export interface CardStates {
  exporting: ReadonlySet<string>;
  exported: ReadonlySet<string>;
}

export const initialCardStates: CardStates = { exporting: new Set(), exported: new Set() };

function withEntry(set: ReadonlySet<string>, id: string, present: boolean): ReadonlySet<string> {
  const next = new Set(set);
  if (present) next.add(id);
  else next.delete(id);
  return next;
}

/** An export starts: the card spins and loses its tick, so only a new success shows one again. */
export function exportStarted(states: CardStates, id: string): CardStates {
  return {
    exporting: withEntry(states.exporting, id, true),
    exported: withEntry(states.exported, id, false),
  };
}

export function exportFinished(states: CardStates, id: string, written: boolean): CardStates {
  return {
    exporting: withEntry(states.exporting, id, false),
    exported: written ? withEntry(states.exported, id, true) : states.exported,
  };
}
