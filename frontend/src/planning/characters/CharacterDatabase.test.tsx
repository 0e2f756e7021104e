// SPDX-License-Identifier: MIT
import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import "@/i18n";
import { useSessionStore } from "@/auth/session";

import type { FakeBridge } from "../../../tests/helpers/fakeBridge";
import { argsOf, planningProject, settle, startPlanningTest } from "../../../tests/helpers/planningViews";
import { aCharacter, aUser } from "../../../tests/helpers/records";
import { CharacterDatabase } from "./CharacterDatabase";

let bridge: FakeBridge;

const mara = aCharacter({
  id: "c1",
  name: "Mara",
  role: "Protagonist",
  background: "Ferries",
  description: null,
});

async function openDatabase() {
  render(<CharacterDatabase projectId={planningProject.id} />);
  await settle();
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  useSessionStore.setState({ user: aUser(), token: "tok", loading: false });
  bridge = startPlanningTest((cmd, args) => {
    if (cmd === "get_characters") return [mara];
    if (cmd === "create_character") return aCharacter({ id: "c2", name: args.name as string });
    if (cmd === "plugin:dialog|message") return args.buttons === "YesNo" ? "Yes" : null;
    return null;
  });
});

afterEach(() => bridge.uninstall());

describe("the character database", () => {
  it("lists the characters with their role badge and count, and adds one without a role", async () => {
    await openDatabase();
    expect(screen.getByText("1 character(s)")).toBeTruthy();
    expect(screen.getAllByText("Protagonist")[0]?.className).toContain("bg-blue-100");
    fireEvent.click(screen.getByRole("button", { name: "Add" }));
    fireEvent.change(screen.getByPlaceholderText("Character name..."), { target: { value: "Ivo" } });
    fireEvent.submit(screen.getByPlaceholderText("Character name...").closest("form") as HTMLFormElement);
    await settle();
    const [created] = argsOf(bridge, "create_character");
    expect(created).toMatchObject({ name: "Ivo", projectId: planningProject.id });
    expect(created?.role).toBeUndefined();
    expect(screen.queryByPlaceholderText("Character name...")).toBeNull();
  });

  it("deletes a character at once, without asking", async () => {
    await openDatabase();
    fireEvent.click(screen.getByRole("button", { name: "Delete character" }));
    await settle();
    expect(argsOf(bridge, "delete_character")).toEqual([
      { characterId: "c1", projectPath: planningProject.path },
    ]);
    expect(argsOf(bridge, "plugin:dialog|message")).toEqual([]);
  });

  it("saves an edited field alone when it loses focus, the other fields kept", async () => {
    await openDatabase();
    fireEvent.click(screen.getByText("Mara"));
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    const notes = document.getElementById("character-notes") as HTMLTextAreaElement;
    fireEvent.change(notes, { target: { value: "Hates fog" } });
    fireEvent.blur(notes);
    await settle();
    expect(argsOf(bridge, "update_character")).toEqual([
      expect.objectContaining({
        characterId: "c1",
        notes: "Hates fog",
        background: "Ferries",
        role: "Protagonist",
      }),
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Done" }));
    expect(screen.getByText("Hates fog")).toBeTruthy();
  });

  it("refuses a portrait for a character with neither description", async () => {
    await openDatabase();
    fireEvent.click(screen.getByText("Mara"));
    fireEvent.click(screen.getByRole("button", { name: "Generate with AI" }));
    await settle();
    expect(argsOf(bridge, "plugin:dialog|message").map((args) => args.message)).toEqual([
      "Please add a physical description or description first.",
    ]);
    expect(screen.queryByRole("button", { name: "Save Portrait" })).toBeNull();
  });
});
