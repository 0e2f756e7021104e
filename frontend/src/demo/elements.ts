// SPDX-License-Identifier: MIT
// The page elements the runner drives, found by their `data-demo-id`, and the changes it makes to them the way
// a person's typing, clicking and choosing would.

import { useDemoStore } from "@/demo/demoStore";

import {
  checkpoint,
  ensureCurrent,
  scrollDurationMs,
  sleepInRun,
  typingDelayMs,
  type RunHandle,
} from "./timing";

const byDemoId = (id: string) => `[data-demo-id="${id.replace(/["\\]/g, "\\$&")}"]`;

export function findDemoElement(id: string): HTMLElement | null {
  return document.querySelector<HTMLElement>(byDemoId(id));
}

export function findAllDemoElements(id: string): HTMLElement[] {
  return [...document.querySelectorAll<HTMLElement>(byDemoId(id))];
}

/** Sets `value` through the element type's own setter, so the framework's change tracking sees it. */
function setNativeValue(element: HTMLElement, value: string): void {
  const prototype =
    element instanceof HTMLTextAreaElement
      ? HTMLTextAreaElement.prototype
      : element instanceof HTMLSelectElement
        ? HTMLSelectElement.prototype
        : HTMLInputElement.prototype;
  const setter = Object.getOwnPropertyDescriptor(prototype, "value")?.set;
  if (setter) setter.call(element, value);
  else (element as HTMLInputElement).value = value;
}

function fire(element: HTMLElement, name: "input" | "change"): void {
  element.dispatchEvent(new Event(name, { bubbles: true }));
}

function enterValue(field: HTMLElement, value: string): void {
  setNativeValue(field, value);
  fire(field, "input");
  fire(field, "change");
}

/**
 * Empties the field, then types `text` into it one character at a time, so a prefilled field ends up showing
 * just the typed text; a missing field fails.
 */
export async function typeInto(run: RunHandle, id: string, text: string, speed?: number): Promise<void> {
  const field = findDemoElement(id);
  if (!field) throw new Error(`Element not found: ${id}`);
  field.focus();
  let value = "";
  enterValue(field, value);
  for (const character of text) {
    await checkpoint(run);
    value += character;
    enterValue(field, value);
    await sleepInRun(run, typingDelayMs(useDemoStore.getState(), speed));
  }
}

/** Clicks the first element with `id`; fails when there is none. */
export function clickDemoElement(id: string): void {
  const target = findDemoElement(id);
  if (!target) throw new Error(`Click target not found: ${id}`);
  target.click();
}

export function chooseOption(id: string, value: string): void {
  const select = findDemoElement(id);
  if (!select) throw new Error(`Select not found: ${id}`);
  setNativeValue(select, value);
  fire(select, "change");
}

const easeOut = (progress: number) => 1 - (1 - progress) ** 3;

/**
 * Whether the element's content overflows it and may be scrolled vertically. A pixel of overflow is rounding,
 * as in a box that scrolls only sideways.
 */
function scrolls(element: Element): boolean {
  if (element.scrollHeight - element.clientHeight <= 1) return false;
  return (
    element instanceof HTMLTextAreaElement ||
    /^(auto|scroll|overlay)$/.test(getComputedStyle(element).overflowY)
  );
}

/** The outermost scrolling elements inside `element`, so panes set side by side all count. */
function scrollingDescendants(element: Element): Element[] {
  return [...element.children].flatMap((child) => (scrolls(child) ? [child] : scrollingDescendants(child)));
}

function scrollingAncestor(element: Element): Element | null {
  let parent = element.parentElement;
  while (parent && !scrolls(parent)) parent = parent.parentElement;
  return parent;
}

/**
 * What scrolling `element` moves: the element when it scrolls, else the scrolling panes inside it, else the
 * pane it sits in. Anchors name an area of a screen, which may hold its scrolling panes or sit in one.
 */
function scrollTargets(element: Element): Element[] {
  if (scrolls(element)) return [element];
  const inside = scrollingDescendants(element);
  if (inside.length > 0) return inside;
  const around = scrollingAncestor(element);
  return around ? [around] : [];
}

/** Scrolls what the element shows by `scrollBy` over the scaled duration, one step per animation frame. */
export async function scrollDemoElement(
  run: RunHandle,
  id: string,
  scrollBy: number,
  duration?: number,
): Promise<void> {
  const target = findDemoElement(id);
  if (!target) throw new Error(`Scroll target not found: ${id}`);
  const lasts = scrollDurationMs(useDemoStore.getState(), duration);
  const panes = scrollTargets(target).map((pane) => ({ pane, from: pane.scrollTop }));
  await new Promise<void>((resolve) => {
    const started = performance.now();
    const frame = (now: number) => {
      const progress = lasts <= 0 ? 1 : Math.min(1, (now - started) / lasts);
      for (const { pane, from } of panes) pane.scrollTop = from + scrollBy * easeOut(progress);
      if (progress < 1) requestAnimationFrame(frame);
      else resolve();
    };
    requestAnimationFrame(frame);
  });
  ensureCurrent(run);
}
