// SPDX-License-Identifier: MIT
// The page elements the runner drives, found by their `data-demo-id`, and the changes it makes to them the way
// a person's typing, clicking and choosing would.

import { useDemoStore } from "@/stores/demoStore";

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

/** Types `text` after the field's value one character at a time; a missing field is logged and skipped. */
export async function typeInto(run: RunHandle, id: string, text: string, speed?: number): Promise<void> {
  const field = findDemoElement(id);
  if (!field) {
    console.warn(`[Demo] Element not found: ${id}`);
    return;
  }
  field.focus();
  let value = (field as HTMLInputElement).value ?? "";
  for (const character of text) {
    await checkpoint(run);
    value += character;
    setNativeValue(field, value);
    fire(field, "input");
    fire(field, "change");
    await sleepInRun(run, typingDelayMs(useDemoStore.getState(), speed));
  }
}

/** Clicks the first element with `id`; answers whether there was one. */
export function clickDemoElement(id: string): boolean {
  const target = findDemoElement(id);
  if (!target) {
    console.warn(`[Demo] Click target not found: ${id}`);
    return false;
  }
  target.click();
  return true;
}

export function chooseOption(id: string, value: string): void {
  const select = findDemoElement(id);
  if (!select) {
    console.warn(`[Demo] Select not found: ${id}`);
    return;
  }
  setNativeValue(select, value);
  fire(select, "change");
}

const easeOut = (progress: number) => 1 - (1 - progress) ** 3;

/** Scrolls the element by `scrollBy` over the scaled duration, one step per animation frame. */
export async function scrollDemoElement(
  run: RunHandle,
  id: string,
  scrollBy: number,
  duration?: number,
): Promise<void> {
  const target = findDemoElement(id);
  if (!target) {
    console.warn(`[Demo] Scroll target not found: ${id}`);
    return;
  }
  const lasts = scrollDurationMs(useDemoStore.getState(), duration);
  const from = target.scrollTop;
  await new Promise<void>((resolve) => {
    const started = performance.now();
    const frame = (now: number) => {
      const progress = lasts <= 0 ? 1 : Math.min(1, (now - started) / lasts);
      target.scrollTop = from + scrollBy * easeOut(progress);
      if (progress < 1) requestAnimationFrame(frame);
      else resolve();
    };
    requestAnimationFrame(frame);
  });
  ensureCurrent(run);
}
