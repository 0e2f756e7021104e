// SPDX-License-Identifier: MIT
// Plugs the demo into the interface: the screens' scripted answers come from its store from here on.

import { registerScriptSource } from "@/scripted/scriptedAnswers";

import { useDemoStore } from "./demoStore";
import { scaledWaitMs, waitScale } from "./timing";

export function installDemo(): void {
  registerScriptSource({
    running: () => useDemoStore.getState().isRunning,
    story: () => {
      const story = useDemoStore.getState().runStory;
      if (!story) throw new Error("No demo runs");
      return story;
    },
    scaledWaitMs: (ms) => scaledWaitMs(useDemoStore.getState(), ms),
    waitScale: () => waitScale(useDemoStore.getState()),
    takeScaffoldReply: () => useDemoStore.getState().consumeScaffoldResponse(),
    subscribe: (listener) => useDemoStore.subscribe(listener),
  });
}
