// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";
import { TourProvider } from "@/tour/TourProvider";
import { defaultPreferences, usePreferencesStore } from "@/stores/preferencesStore";
import { useProjectStore } from "@/stores/projectStore";
import { useThemeStore } from "@/stores/themeStore";
import { readAutoSaveSwitch } from "@/stores/workspaceStorage";

import { installFakeDesktop, type FakeDesktop } from "../../tests/helpers/fakeDesktop";
import { startFakeService, type FakeService } from "../../tests/helpers/fakeService";
import { aProject, aUser } from "../../tests/helpers/records";
import { SettingsModal, type SettingsModalProps } from "./SettingsModal";

let desktop: FakeDesktop;
let service: FakeService;

const WRITER_TABS = ["General", "Appearance", "AI Behavior", "Autocomplete", "Shortcuts"];
const ADMIN_TABS = [
  "General",
  "Appearance",
  "AI Behavior",
  "Models",
  "Autocomplete",
  "Shortcuts",
  "Demo Mode",
  "Updates",
];

function modal(props: Partial<SettingsModalProps> = {}) {
  return (
    <TourProvider>
      <SettingsModal isOpen onClose={() => undefined} {...props} />
    </TourProvider>
  );
}

/** Waits until the window's reads of the AI instruction since `before` requests were answered. */
async function instructionLoaded(before: number, count = 1) {
  await service.waitForRequests(before + count);
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

const tabNames = () => screen.getAllByRole("tab").map((tab) => tab.textContent);
const selectedTab = () => screen.getByRole("tab", { selected: true }).textContent;
const preferenceCalls = (cmd: string) => desktop.calls.filter((call) => call.cmd === cmd);

beforeAll(async () => {
  // A signed-in window reads the AI instruction from the service.
  service = await startFakeService(() => ({ status: 200, body: { prompt: "" } }));
  (globalThis as { __VORLITH_SERVICE_URL__?: string }).__VORLITH_SERVICE_URL__ = service.url;
});

afterAll(async () => {
  delete (globalThis as { __VORLITH_SERVICE_URL__?: string }).__VORLITH_SERVICE_URL__;
  await service.close();
});

beforeEach(() => {
  window.localStorage.clear();
  usePreferencesStore.setState({ ...defaultPreferences() });
  useProjectStore.setState({ currentProject: null });
  useSessionStore.setState({ user: null, token: null, loading: false });
  desktop = installFakeDesktop((cmd) => {
    if (cmd === "get_preference") return null;
    if (cmd === "get_default_backup_dir") return "/home/ann/Documents/Vorlith Backups/Novel";
    return null;
  });
});

afterEach(() => {
  desktop.uninstall();
  vi.unstubAllGlobals();
});

describe("SettingsModal", () => {
  it("shows a writer five tabs and an administrator eight, in their order", async () => {
    const before = service.requests.length;
    useSessionStore.setState({ user: aUser({ isAdmin: false }), token: "t" });
    const { unmount } = render(modal());
    expect(tabNames()).toEqual(WRITER_TABS);
    unmount();
    useSessionStore.setState({ user: aUser({ isAdmin: true }), token: "t" });
    render(modal());
    expect(tabNames()).toEqual(ADMIN_TABS);
    await instructionLoaded(before, 2);
  });

  it("turns to a given tab on each opening and keeps its last tab when none is given", () => {
    const view = render(modal({ initialTab: "autocomplete" }));
    expect(selectedTab()).toBe("Autocomplete");
    view.rerender(modal({ isOpen: false, initialTab: "general" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    view.rerender(modal({ initialTab: "general" }));
    expect(selectedTab()).toBe("General");

    fireEvent.click(screen.getByRole("tab", { name: "Shortcuts" }));
    view.rerender(modal({ isOpen: false }));
    view.rerender(modal());
    expect(selectedTab()).toBe("Shortcuts");
  });

  it("reads the project's preferences on each opening while a project is open", async () => {
    const view = render(modal());
    expect(preferenceCalls("get_preference")).toHaveLength(0);
    view.rerender(modal({ isOpen: false }));
    act(() => useProjectStore.setState({ currentProject: aProject() }));
    view.rerender(modal());
    await act(() => Promise.resolve());
    const keys = preferenceCalls("get_preference").map((call) => call.args.key);
    expect(keys).toContain("spellCheckEnabled");
    expect(keys).toHaveLength(18);
  });

  it("without a project changes only the auto-save switch and the theme on the first two tabs", async () => {
    render(modal());
    const autocorrect = screen.getByRole("switch", { name: "Smart Autocorrect" });
    fireEvent.click(autocorrect);
    fireEvent.click(screen.getByRole("switch", { name: "Spell check" }));
    fireEvent.change(screen.getByRole("combobox", { name: "Editing Locale" }), {
      target: { value: "fr-FR" },
    });
    expect(autocorrect).toHaveProperty("disabled", true);
    expect(usePreferencesStore.getState()).toMatchObject({
      autocorrectEnabled: true,
      spellCheckEnabled: true,
      locale: "en-US",
    });

    fireEvent.click(screen.getByRole("switch", { name: "Auto-save" }));
    expect(usePreferencesStore.getState().autoSaveEnabled).toBe(false);
    expect(readAutoSaveSwitch()).toBe(false);

    fireEvent.click(screen.getByRole("tab", { name: "Appearance" }));
    fireEvent.click(screen.getByRole("switch", { name: "Typewriter Mode" }));
    fireEvent.change(screen.getByRole("spinbutton", { name: "Editor font size (px)" }), {
      target: { value: "22" },
    });
    fireEvent.click(screen.getByText("Nordic Frost"));
    await act(() => Promise.resolve());
    expect(usePreferencesStore.getState()).toMatchObject({
      typewriterScrollEnabled: false,
      editorFontSize: 18,
    });
    expect(useThemeStore.getState().currentTheme).toBe("nordic");
    expect(preferenceCalls("set_preference")).toHaveLength(0);
  });

  it("with a project writes a font size the preference accepts, and not one it would refuse", async () => {
    useProjectStore.setState({ currentProject: aProject() });
    render(modal({ initialTab: "appearance" }));
    const size = screen.getByRole("spinbutton", { name: "Editor font size (px)" });
    fireEvent.change(size, { target: { value: "2" } });
    fireEvent.change(size, { target: { value: "24" } });
    await act(() => Promise.resolve());
    const writes = preferenceCalls("set_preference").filter((call) => call.args.key === "editorFontSize");
    expect(writes.map((call) => call.args.value)).toEqual(["24"]);
    expect(usePreferencesStore.getState().editorFontSize).toBe(24);
  });

  it("copies the debug report, or shows it in a prompt box when the clipboard refuses", async () => {
    useSessionStore.setState({ user: aUser({ email: "ann@example.com" }), token: "t" });
    const writeText = vi.fn<(text: string) => Promise<void>>(async () => undefined);
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    const before = service.requests.length;
    render(modal());
    await instructionLoaded(before);
    fireEvent.click(screen.getByRole("button", { name: "Copy" }));
    await screen.findByRole("button", { name: "Copied!" });
    expect(writeText.mock.calls[0]?.[0]).toMatch(
      /^=== Vorlith debug info ===\n[^]*"userEmail": "ann@example.com"/,
    );

    writeText.mockRejectedValueOnce(new Error("not allowed"));
    const prompt = vi.fn(() => null);
    vi.stubGlobal("prompt", prompt);
    fireEvent.click(screen.getByRole("button", { name: "Copied!" }));
    await vi.waitFor(() => expect(prompt).toHaveBeenCalled());
    const [title, text] = prompt.mock.calls[0] as unknown as [string, string];
    expect(title).toBe("Copy the text below:");
    expect(text).toMatch(/^=== Vorlith debug info ===\n/);
  });

  it("asks a guest to sign in before the AI instruction is saved, and sends nothing", async () => {
    render(modal({ initialTab: "ai-behavior" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Custom AI Behavior Prompt" }), {
      target: { value: "Be brief." },
    });
    expect(screen.getByText("9 characters")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Save Prompt" }));
    await vi.waitFor(() =>
      expect(preferenceCalls("plugin:dialog|message").map((call) => call.args.message)).toEqual([
        "Please sign in to save preferences",
      ]),
    );
    const footer = within(screen.getByRole("dialog")).getByText("Not signed in (Guest Mode)");
    expect(footer).toBeTruthy();
  });
});
