// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import "@/i18n";
import { defaultPreferences, usePreferencesStore } from "@/stores/preferencesStore";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeDesktop, type FakeDesktop } from "../../tests/helpers/fakeDesktop";
import { aProject } from "../../tests/helpers/records";
import { PersonalDictionary } from "./personalDictionary";
import { SpellingSettingsSection } from "./SpellingSettingsSection";

const project = aProject();

let desktop: FakeDesktop;
let files: Map<string, string>;
let written: Map<string, number[]>;
let picked: string | null;
let refusePreferences: boolean;

beforeEach(() => {
  window.localStorage.clear();
  files = new Map();
  written = new Map();
  picked = null;
  refusePreferences = false;
  usePreferencesStore.setState(defaultPreferences());
  useProjectStore.setState({ currentProject: project });
  desktop = installFakeDesktop((cmd, args) => {
    if (cmd === "set_preference" && refusePreferences) throw new Error("database is locked");
    if (cmd === "plugin:dialog|open" || cmd === "plugin:dialog|save") return picked;
    if (cmd === "plugin:fs|read_text_file") {
      const text = files.get(String(args.path));
      if (text === undefined) throw new Error("No such file");
      return text;
    }
    if (cmd === "plugin:fs|write_file") written.set(String(args.path), args.data as number[]);
    return null;
  });
});

afterEach(() => desktop.uninstall());

const control = (name: string) => screen.getByRole<HTMLInputElement>("switch", { name });

describe("SpellingSettingsSection", () => {
  it("stores a switch before changing it; a refused save leaves it as it was", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    render(<SpellingSettingsSection />);
    fireEvent.click(control("Check spelling in italics"));
    await waitFor(() => expect(usePreferencesStore.getState().spellCheckItalics).toBe(true));
    expect(desktop.calls).toContainEqual(
      expect.objectContaining({
        cmd: "set_preference",
        args: expect.objectContaining({ key: "spellCheckItalics", value: "true" }),
      }),
    );

    refusePreferences = true;
    fireEvent.click(control("Check grammar inside dialogue"));
    await waitFor(() => expect(errors).toHaveBeenCalled());
    expect(usePreferencesStore.getState().grammarInDialogue).toBe(false);
    expect(control("Check grammar inside dialogue").checked).toBe(false);
    errors.mockRestore();
  });

  it("offers advanced grammar only for English; the other switches stay", () => {
    usePreferencesStore.setState({ locale: "fr-FR" });
    render(<SpellingSettingsSection />);
    expect(screen.queryByRole("switch", { name: "Advanced grammar checking" })).toBeNull();
    expect(control("Check spelling in italics")).toBeTruthy();
    expect(control("Check grammar inside dialogue")).toBeTruthy();
    act(() => usePreferencesStore.setState({ locale: "en-AU" }));
    expect(control("Advanced grammar checking")).toBeTruthy();
  });

  it("turns rules back on from their chips and hides the list with the last one", async () => {
    usePreferencesStore.setState({ ignoredGrammarRules: ["passive-voice"] });
    render(<SpellingSettingsSection />);
    fireEvent.click(screen.getByRole("button", { name: "passive-voice" }));
    await waitFor(() =>
      expect(screen.queryByText("Rules you turned off (click to turn back on)")).toBeNull(),
    );
    expect(usePreferencesStore.getState().ignoredGrammarRules).toEqual([]);
  });

  it("adds and removes words of the open project's dictionary", () => {
    render(<SpellingSettingsSection />);
    const add = screen.getByRole<HTMLButtonElement>("button", { name: "Add" });
    expect(add.disabled).toBe(true);
    expect(screen.getByRole<HTMLButtonElement>("button", { name: "Export…" }).disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("Add a word, name or place"), {
      target: { value: "  Zara " },
    });
    fireEvent.click(add);
    expect(PersonalDictionary.list(project.id, "en-US")).toEqual(["zara"]);
    expect(screen.getByText(/^1 words for this project/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Remove zara" }));
    expect(PersonalDictionary.list(project.id, "en-US")).toEqual([]);
  });

  it.each([
    ["a word list", "elf\nzara/M\n", "Imported 2 words."],
    ["a file of only a count line", "12\n", "Imported 0 words."],
  ])("imports %s", async (_, text, message) => {
    files.set("/home/ann/words.dic", text);
    picked = "/home/ann/words.dic";
    render(<SpellingSettingsSection />);
    fireEvent.click(screen.getByRole("button", { name: "Import…" }));
    expect(await screen.findByText(message)).toBeTruthy();
  });

  it("reports a file it cannot read and keeps the dictionary", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => undefined);
    PersonalDictionary.add("elf", project.id, "en-US");
    picked = "/home/ann/missing.dic";
    render(<SpellingSettingsSection />);
    fireEvent.click(screen.getByRole("button", { name: "Import…" }));
    expect(await screen.findByText("Could not import that file.")).toBeTruthy();
    expect(errors).toHaveBeenCalledWith("Dictionary import failed:", expect.anything());
    expect(PersonalDictionary.list(project.id, "en-US")).toEqual(["elf"]);
    errors.mockRestore();
  });

  it.each([
    ["/home/ann/user.dic", "2\nelf\nzara\n"],
    ["/home/ann/words.txt", "elf\nzara\n"],
  ])("exports the sorted words to %s", async (path, bytes) => {
    PersonalDictionary.importWords(["zara", "elf"], project.id, "en-US");
    picked = path;
    render(<SpellingSettingsSection />);
    fireEvent.click(screen.getByRole("button", { name: "Export…" }));
    expect(await screen.findByText("Exported 2 words.")).toBeTruthy();
    expect(new TextDecoder().decode(new Uint8Array(written.get(path) ?? []))).toBe(bytes);
    expect(desktop.calls).toContainEqual(
      expect.objectContaining({
        cmd: "plugin:dialog|save",
        args: {
          options: expect.objectContaining({
            defaultPath: "user.dic",
            filters: [{ name: "Dictionary files", extensions: ["dic", "txt"] }],
          }),
        },
      }),
    );
  });
});
