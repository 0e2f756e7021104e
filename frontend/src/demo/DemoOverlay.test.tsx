// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import "@/i18n";
import { useDemoStore } from "@/demo/demoStore";
import { currentStory } from "@/demo/story";

import { DemoOverlay, nextSpeed } from "./DemoOverlay";

const initial = useDemoStore.getState();

/** A fake of the page's audio element that records what the overlay does with it. */
function fakeAudio() {
  const made: { src: string; loop: boolean; volume: number; playing: boolean }[] = [];
  class FakeAudio {
    loop = false;
    volume = 1;
    playing = false;
    constructor(readonly src: string) {
      made.push(this);
    }
    play() {
      this.playing = true;
      return Promise.resolve();
    }
    pause() {
      this.playing = false;
    }
  }
  vi.stubGlobal("Audio", FakeAudio);
  return made;
}

beforeEach(() => useDemoStore.setState(initial, true));
afterEach(() => vi.unstubAllGlobals());

describe("DemoOverlay", () => {
  it("shows nothing while no demo runs", () => {
    const { container } = render(<DemoOverlay />);
    expect(container.innerHTML).toBe("");
  });

  it("shows the bubble, the step and the progress, and at the end the result and the replay button", () => {
    useDemoStore.getState().setTestingEnabled(true);
    useDemoStore
      .getState()
      .startDemo("format-manager", [{ type: "wait", ms: 1 }, { type: "pause" }], currentStory());
    useDemoStore.getState().setStep(1, "Export EPUB");
    useDemoStore.getState().setAnnotation({ text: "One click", position: "center" });
    render(<DemoOverlay />);
    expect(screen.getByTestId("demo-annotation").textContent).toBe("One click");
    expect(screen.getByTestId("demo-progress").textContent).toBe("1/2");
    expect(screen.getByTestId("demo-step-label").textContent).toBe("Export EPUB");
    expect(screen.queryByRole("button", { name: "Replay demo" })).toBeNull();

    act(() => {
      const demo = useDemoStore.getState();
      demo.pushStepResult({ index: 0, type: "wait", label: "wait", verdict: "pass", durationMs: 2500 });
      demo.pushStepResult({ index: 1, type: "assertText", label: "x", verdict: "fail", durationMs: 5 });
      demo.setAnnotation(null);
      demo.setStep(2, "Demo complete");
    });
    expect(screen.queryByTestId("demo-annotation")).toBeNull();
    expect(screen.queryByTestId("demo-step-label")).toBeNull();
    expect(screen.queryByRole("button", { name: "Pause demo" })).toBeNull();
    expect(screen.getByTestId("demo-end").textContent).toBe("1/2 passed");
    expect(screen.getByTestId("demo-test-counts").textContent).toBe("11F0E5ms");
    expect(screen.getByRole("button", { name: "Replay demo" })).toBeTruthy();
  });

  it("pauses, resumes, cycles the speed and stops", () => {
    useDemoStore.getState().startDemo("format-manager", [{ type: "wait", ms: 1 }], currentStory());
    render(<DemoOverlay />);
    fireEvent.click(screen.getByRole("button", { name: "Pause demo" }));
    expect(useDemoStore.getState().isPaused).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Resume demo" }));
    expect(useDemoStore.getState().isPaused).toBe(false);
    const speed = screen.getByRole("button", { name: "Playback speed" });
    expect(speed.textContent).toBe("1x");
    fireEvent.click(speed);
    expect(speed.textContent).toBe("1.5x");
    fireEvent.click(screen.getByRole("button", { name: "Stop demo" }));
    expect(useDemoStore.getState().isRunning).toBe(false);
  });

  it.each([
    [0.5, 1],
    [2, 4],
    [4, 0.5],
    [3, 0.5],
  ])("goes from speed %s to %s", (from, to) => {
    expect(nextSpeed(from)).toBe(to);
  });

  it("loops the music quietly while the demo plays, pauses it with the demo and stops it at the end", () => {
    const made = fakeAudio();
    useDemoStore.setState({ musicEnabled: true, musicTrackUrl: "https://music/track.mp3" });
    render(<DemoOverlay />);
    expect(made).toHaveLength(0);
    act(() => void useDemoStore.getState().startDemo("format-manager", [], currentStory()));
    expect(made).toEqual([{ src: "https://music/track.mp3", loop: true, volume: 0.15, playing: true }]);
    act(() => useDemoStore.getState().pauseDemo());
    expect(made[0]?.playing).toBe(false);
    act(() => useDemoStore.getState().resumeDemo());
    expect(made[0]?.playing).toBe(true);
    act(() => useDemoStore.getState().stopDemo());
    expect(made[0]?.playing).toBe(false);
    expect(made).toHaveLength(1);
  });
});
