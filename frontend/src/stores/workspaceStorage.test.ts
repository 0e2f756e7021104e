// SPDX-License-Identifier: MIT
import { beforeEach, describe, expect, it, vi } from "vitest";

import {
  CHAT_SESSION_KEY,
  chatSessionId,
  initialSelectedModel,
  LAST_PROJECT_KEY,
  readLastProject,
  SELECTED_MODEL_KEY,
} from "./workspaceStorage";

beforeEach(() => window.localStorage.clear());

describe("the chosen model at start", () => {
  it.each([
    [null, "deepseek-v4-flash"],
    ["", "deepseek-v4-flash"],
    ["claude-sonnet-4-5-20250929", "deepseek-v4-flash"],
    ["claude-3-7-sonnet-20250219", "deepseek-v4-flash"],
    ["claude-3-5-sonnet-20241022", "deepseek-v4-flash"],
    ["vorlith-standard", "deepseek-v4-flash"],
    ["vorlith-fast", "deepseek-v4-flash"],
    ["gpt-5.2", "gpt-5.2"],
  ])("stored %j starts the chat with %s", (stored, expected) => {
    if (stored !== null) window.localStorage.setItem(SELECTED_MODEL_KEY, stored);
    expect(initialSelectedModel()).toBe(expected);
  });
});

describe("the chat session id", () => {
  it("is created once from the time in milliseconds and kept", () => {
    expect(chatSessionId(() => 1700000000123)).toBe("session-1700000000123");
    expect(chatSessionId(() => 5)).toBe("session-1700000000123");
    expect(window.localStorage.getItem(CHAT_SESSION_KEY)).toBe("session-1700000000123");
  });
});

describe("the last project", () => {
  it.each(["{not json", '{"id":"p1","name":"Novel"}', "null", '"a path"'])(
    "an unreadable value %j is logged and counts as none",
    (stored) => {
      window.localStorage.setItem(LAST_PROJECT_KEY, stored);
      const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
      expect(readLastProject()).toBeNull();
      expect(logged).toHaveBeenCalledWith("Failed to load last project:", expect.anything());
    },
  );
});
