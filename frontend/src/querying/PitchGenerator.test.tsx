// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { Pitch } from "@/api/records";
import { useSessionStore } from "@/auth/session";
import "@/i18n";
import { useDemoStore } from "@/demo/demoStore";
import { currentStory } from "@/demo/story";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { PitchGenerator } from "./PitchGenerator";

const project = aProject();
let bridge: FakeBridge;
let stored: Pitch[];

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const content = () => document.querySelector("[data-demo-id=pitch-content]") as HTMLTextAreaElement;
const saveButton = () => screen.getByRole("button", { name: "Save" }) as HTMLButtonElement;

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  useProjectStore.setState({ currentProject: project });
  useSessionStore.setState({ token: "tok-1" });
  stored = [
    {
      id: "p1",
      project_id: project.id,
      pitch_type: "logline",
      content: "A keeper finds a map.",
      character_count: 21,
      is_favorite: false,
      notes: "old note",
      created_at: "2026-01-01T00:00:00Z",
      updated_at: "2026-01-01T00:00:00Z",
    },
  ];
  // Holds the pitches as the native side would: the star's update keeps the content and clears the notes.
  bridge = installFakeBridge((cmd, args) => {
    if (cmd === "get_pitches") return stored.map((pitch) => ({ ...pitch }));
    if (cmd === "ai_generate_pitch") return "x".repeat(300);
    if (cmd === "update_pitch") {
      stored = stored.map((pitch) =>
        pitch.id === args.pitchId
          ? {
              ...pitch,
              is_favorite: (args.isFavorite as boolean | null) ?? pitch.is_favorite,
              notes: (args.notes as string | null) ?? null,
            }
          : pitch,
      );
    }
    return null;
  });
});

afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

describe("the pitch generator", () => {
  it("shows a generated logline over the maximum in red and refuses typing that lengthens it", async () => {
    render(<PitchGenerator projectId={project.id} />);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "AI Generate" }));
    await settle();
    const length = screen.getByTestId("pitch-length");
    expect(length.textContent).toBe("300 / 250 characters");
    expect(length.className).toContain("text-red-600");
    fireEvent.change(content(), { target: { value: "x".repeat(301) } });
    expect(content().value).toHaveLength(300);
    fireEvent.change(content(), { target: { value: "x".repeat(299) } });
    expect(content().value).toHaveLength(299);
    expect(saveButton().disabled).toBe(false);
  });

  it("keeps Save disabled while the text is blank, and counts in UTF-16 units", async () => {
    render(<PitchGenerator projectId={project.id} />);
    await settle();
    fireEvent.change(content(), { target: { value: "   \n " } });
    expect(saveButton().disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: /Twitter Pitch/ }));
    fireEvent.change(content(), { target: { value: "🌊 tide" } });
    expect(screen.getByTestId("pitch-length").textContent).toBe("7 / 280 characters");
  });

  it("starring twice leaves the pitch as it was, with its notes cleared", async () => {
    render(<PitchGenerator projectId={project.id} />);
    await settle();
    for (const name of ["Mark as favorite", "Remove from favorites"]) {
      fireEvent.click(screen.getByRole("button", { name }));
      await settle();
    }
    expect(stored[0]).toMatchObject({ is_favorite: false, notes: null, content: "A keeper finds a map." });
    const updates = bridge.calls.filter((call) => call.cmd === "update_pitch").map((call) => call.args);
    expect(updates).toEqual([
      { pitchId: "p1", projectPath: project.path, content: null, isFavorite: true, notes: null },
      { pitchId: "p1", projectPath: project.path, content: null, isFavorite: false, notes: null },
    ]);
  });

  it("while a demo runs, takes the demo novel's pitch after two seconds without asking the service", async () => {
    render(<PitchGenerator projectId={project.id} />);
    await settle();
    vi.useFakeTimers();
    useDemoStore.getState().startDemo("pitch-generator", [], currentStory());
    try {
      fireEvent.click(screen.getByRole("button", { name: "AI Generate" }));
      await act(() => vi.advanceTimersByTimeAsync(1999));
      expect(content().value).toBe("");
      await act(() => vi.advanceTimersByTimeAsync(1));
      expect(content().value).toBe(currentStory().pitch);
    } finally {
      useDemoStore.getState().stopDemo();
      vi.useRealTimers();
    }
    expect(bridge.calls.some((call) => call.cmd === "ai_generate_pitch")).toBe(false);
  });
});
