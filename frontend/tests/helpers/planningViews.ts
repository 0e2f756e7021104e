// SPDX-License-Identifier: MIT
// The setting of a planning view's test: an open project, empty planning lists and the fake native side.

import { act } from "@testing-library/react";

import { clearPlanningLists } from "@/stores/planningStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type Answer, type FakeBridge } from "./fakeBridge";
import { aProject } from "./records";

export const planningProject = aProject();

export function startPlanningTest(answer: Answer): FakeBridge {
  useProjectStore.setState({ currentProject: planningProject });
  clearPlanningLists();
  return installFakeBridge(answer);
}

/** Lets the pending command answers and their store changes land. */
export function settle(): Promise<void> {
  return act(() => new Promise<void>((resolve) => setTimeout(resolve, 0)));
}

/** The arguments of every call of `cmd`, as sent. */
export function argsOf(bridge: FakeBridge, cmd: string): Record<string, unknown>[] {
  return bridge.calls.filter((call) => call.cmd === cmd).map((call) => call.args);
}

/** The element matching `selector`; throws when there is none. */
export function element(selector: string): HTMLElement {
  const found = document.querySelector<HTMLElement>(selector);
  if (!found) throw new Error(`no element matches ${selector}`);
  return found;
}

/** The ids in `attribute` of the elements that carry it, in document order. */
export function idsOf(attribute: string): (string | null)[] {
  return [...document.querySelectorAll(`[${attribute}]`)].map((found) => found.getAttribute(attribute));
}
