// SPDX-License-Identifier: MIT
// The checks of testing mode: each throws `AssertionFailed` with its message, or the step's own message when
// it gives one.

import { useDemoStore } from "@/demo/demoStore";
import { usePlanningStore } from "@/stores/planningStore";
import { useProjectStore } from "@/stores/projectStore";

import type { DemoStep, StoreName } from "./types";
import { findAllDemoElements, findDemoElement } from "./elements";

export class AssertionFailed extends Error {
  constructor(message: string) {
    super(message);
    this.name = "AssertionFailed";
  }
}

type Step<T extends DemoStep["type"]> = Extract<DemoStep, { type: T }>;

function fail(own: string | undefined, message: string): never {
  throw new AssertionFailed(own ?? message);
}

function hasBox(element: HTMLElement): boolean {
  const box = element.getBoundingClientRect();
  return box.width !== 0 || box.height !== 0;
}

export function assertVisible(step: Step<"assertVisible">): void {
  const element = findDemoElement(step.selector);
  if (!element) fail(step.message, `Element not found: ${step.selector}`);
  if (!hasBox(element)) fail(step.message, `Element has zero size: ${step.selector}`);
}

export function assertNotVisible(step: Step<"assertNotVisible">): void {
  const element = findDemoElement(step.selector);
  if (element && hasBox(element))
    fail(step.message, `Element is visible but should not be: ${step.selector}`);
}

export function assertText(step: Step<"assertText">): void {
  const element = findDemoElement(step.selector);
  if (!element) fail(step.message, `Element not found: ${step.selector}`);
  const text = element.textContent ?? "";
  if (!text.includes(step.contains)) {
    fail(step.message, `Expected text "${step.contains}" in ${step.selector}, got: "${text.slice(0, 100)}"`);
  }
}

export function assertCount(step: Step<"assertCount">): void {
  const count = findAllDemoElements(step.selector).length;
  const { exact, min, max, selector } = step;
  if (exact !== undefined && count !== exact) {
    fail(step.message, `Expected exactly ${exact} elements for ${selector}, found ${count}`);
  }
  if (min !== undefined && count < min) {
    fail(step.message, `Expected at least ${min} elements for ${selector}, found ${count}`);
  }
  if (max !== undefined && count > max) {
    fail(step.message, `Expected at most ${max} elements for ${selector}, found ${count}`);
  }
}

function storeState(store: StoreName, own: string | undefined): unknown {
  switch (store) {
    case "planning":
      return usePlanningStore.getState();
    case "project":
      return useProjectStore.getState();
    case "demo":
      return useDemoStore.getState();
    default:
      return fail(own, `Unknown store: ${String(store)}`);
  }
}

/** The value at the dot-separated `path` of the store's state. */
function valueAt(store: StoreName, path: string, own: string | undefined): unknown {
  let value = storeState(store, own);
  for (const segment of path.split(".")) {
    if (typeof value !== "object" || value === null) {
      fail(own, `Path "${path}" is not traversable at "${segment}"`);
    }
    value = (value as Record<string, unknown>)[segment];
  }
  return value;
}

function same(actual: unknown, expected: unknown): boolean {
  if (typeof expected === "number" || typeof actual === "number") return actual === expected;
  return JSON.stringify(actual) === JSON.stringify(expected);
}

export function assertStoreValue(step: Step<"assertStoreValue">): void {
  const actual = valueAt(step.store, step.path, step.message);
  if (!same(actual, step.expected)) {
    fail(
      step.message,
      `Store ${step.store}.${step.path}: expected ${JSON.stringify(step.expected)}, got ${JSON.stringify(actual)}`,
    );
  }
}
