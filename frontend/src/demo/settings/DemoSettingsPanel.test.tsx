// SPDX-License-Identifier: MIT
import { fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import "@/i18n";
import { demoPresets } from "@/demo/presets";
import { useDemoStore } from "@/demo/demoStore";
import { currentStory } from "@/demo/story";
import { useProjectStore } from "@/stores/projectStore";

import { DemoSettingsPanel } from "./DemoSettingsPanel";
import { pauseSeconds, percent, typingSeconds } from "./tempoLines";

const initialDemo = useDemoStore.getState();
const initialProject = useProjectStore.getState();
const project = { id: "p1", name: "Harbour", path: "/tmp/p1", created_at: "", updated_at: "" };

/** Makes the canvas path available, so the panel offers recording. */
function stubCanvasRecording() {
  vi.stubGlobal("MediaRecorder", { isTypeSupported: (type: string) => type === "video/mp4" });
  const prototype = HTMLCanvasElement.prototype as { captureStream?: unknown };
  prototype.captureStream = () => ({});
  return () => delete prototype.captureStream;
}

let restoreCanvas = () => {};

beforeEach(() => {
  useDemoStore.setState(initialDemo, true);
  useProjectStore.setState({ currentProject: project });
  restoreCanvas = stubCanvasRecording();
});
afterEach(() => {
  restoreCanvas();
  vi.unstubAllGlobals();
  useProjectStore.setState(initialProject, true);
});

const story = currentStory;

describe("DemoSettingsPanel", () => {
  it("shows the canvas method, the project note and enabled run buttons when idle", () => {
    render(<DemoSettingsPanel />);
    expect(screen.getByText(/Canvas Capture \(~10fps\)/)).toBeTruthy();
    expect(screen.getByText("Active project: Harbour")).toBeTruthy();
    const row = screen.getAllByRole("listitem")[0] as HTMLElement;
    expect((within(row).getByRole("button", { name: "Run" }) as HTMLButtonElement).disabled).toBe(false);
    expect((within(row).getByRole("button", { name: "Record" }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("offers no Record button and disables both batches when nothing can record", () => {
    vi.stubGlobal("MediaRecorder", undefined);
    render(<DemoSettingsPanel />);
    expect(screen.getByText(/Not available — use Cmd\+Shift\+5/)).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Record" })).toBeNull();
    for (const name of ["Record All 5 Carousel Videos", "Record All 5 Highlight Clips"]) {
      expect((screen.getByRole("button", { name }) as HTMLButtonElement).disabled).toBe(true);
    }
  });

  it("mounted while a batch records, shows its status and keeps every run button disabled", () => {
    useDemoStore.getState().setBatch(true, "Recording 2/5: editor");
    render(<DemoSettingsPanel />);
    expect(screen.getByText("Recording 2/5: editor")).toBeTruthy();
    const buttons = screen.getAllByRole("button", { name: /^(Run|Record|Recording\.\.\.)$/ });
    expect(buttons.length).toBeGreaterThanOrEqual(4);
    for (const button of buttons) expect((button as HTMLButtonElement).disabled).toBe(true);
  });

  it("disables running without an open project and says so", () => {
    useProjectStore.setState({ currentProject: null });
    render(<DemoSettingsPanel />);
    expect(screen.getByText("No project open. Open or create a project before running a demo.")).toBeTruthy();
    expect((screen.getAllByRole("button", { name: "Run" })[0] as HTMLButtonElement).disabled).toBe(true);
  });

  it.each([
    ["text that does not parse", "{ not json", /^Invalid JSON: /],
    ["a story without genre", JSON.stringify({ title: "T", characters: [] }), /^Missing required fields/],
  ])("keeps the old story on %s", (_name, text, message) => {
    const before = story();
    render(<DemoSettingsPanel />);
    fireEvent.click(screen.getByRole("button", { name: "Edit JSON" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Story Content" }), { target: { value: text } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(screen.getByRole("alert").textContent).toMatch(message);
    expect(story()).toBe(before);
  });

  it("saves edited JSON that has the required fields and closes the editor", () => {
    render(<DemoSettingsPanel />);
    fireEvent.click(screen.getByRole("button", { name: "Edit JSON" }));
    const edited = { ...story(), title: "Renamed" };
    fireEvent.change(screen.getByRole("textbox", { name: "Story Content" }), {
      target: { value: JSON.stringify(edited) },
    });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(story().title).toBe("Renamed");
    expect(screen.getByText("Renamed")).toBeTruthy();
  });

  it("counts the pending pictures, and shows 0 with a disabled button when all are present", () => {
    const preset = demoPresets[0]?.content;
    if (!preset) throw new Error("no preset");
    const pending = preset.characters.length + preset.locations.length + preset.worldItems.length;
    const { unmount } = render(<DemoSettingsPanel />);
    expect(screen.getByText(new RegExp(`${pending} images? pending\\.`))).toBeTruthy();
    unmount();
    useDemoStore.getState().setStoryContent({
      ...preset,
      characters: preset.characters.map((entry) => ({ ...entry, portraitUrl: "https://x/p.png" })),
      locations: preset.locations.map((entry) => ({ ...entry, imageUrl: "https://x/l.png" })),
      worldItems: preset.worldItems.map((entry) => ({ ...entry, imagePrompt: "" })),
    });
    render(<DemoSettingsPanel />);
    expect(screen.queryByText(/pending\./)).toBeNull();
    expect((screen.getByRole("button", { name: "Generate 0 Images" }) as HTMLButtonElement).disabled).toBe(
      true,
    );
  });

  it("explains the tempo's effect on typing and pauses", () => {
    useDemoStore
      .getState()
      .setMarketingTempo({ enabled: true, typingSpeedMultiplier: 3, waitMultiplier: 0.4 });
    render(<DemoSettingsPanel />);
    expect(
      screen.getByText(/Typing at 3x: a 200-character input takes about 3s instead of about 8s\./),
    ).toBeTruthy();
    expect(screen.getByText("Waits at 40%: a 3s pause becomes about 1.2s.")).toBeTruthy();
  });
});

describe("tempo lines", () => {
  it.each([
    [1, 8],
    [8, 1],
    [20, 0],
    [3, 3],
  ])("typing at %dx takes about %ds", (speed, seconds) => expect(typingSeconds(speed)).toBe(seconds));

  it("rounds the pause to one decimal and the multiplier to a percentage", () => {
    expect(pauseSeconds(0.3)).toBe("0.9");
    expect(pauseSeconds(1)).toBe("3.0");
    expect(percent(0.05 * 3)).toBe(15);
  });
});
