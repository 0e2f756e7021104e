// SPDX-License-Identifier: MIT
// The chat store's hold on the workspace so far: the model every AI request of the interface names, and
// the reset the project store calls when another project opens. Threads, messages and the streamed answer
// join it with the chat panel.

import { create } from "zustand";

import { initialSelectedModel } from "./workspaceStorage";

interface ChatState {
  /** The model id sent with every AI request. */
  selectedModel: string;
  /** Drops what belongs to the project being left. */
  resetForProjectSwitch: () => void;
}

export const useChatStore = create<ChatState>(() => ({
  selectedModel: initialSelectedModel(),
  resetForProjectSwitch: () => undefined,
}));
