// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { CompTitle } from "@/api/records";
import { useSessionStore } from "@/auth/session";
import "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { CompTitleFinder } from "./CompTitleFinder";

const project = aProject();
const suggestion = { title: "The Night Circus", author: "E. Morgenstern", year: 0, reason: "Lush magic" };

let bridge: FakeBridge;
let comps: CompTitle[];

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const messages = () =>
  bridge.calls.filter((call) => call.cmd === "plugin:dialog|message").map((call) => call.args.message);
const demo = (id: string) => document.querySelector(`[data-demo-id=${id}]`) as HTMLInputElement;

async function click(name: string, scope: Pick<typeof screen, "getByRole"> = screen) {
  fireEvent.click(scope.getByRole("button", { name }));
  await settle();
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  useProjectStore.setState({ currentProject: project });
  useSessionStore.setState({ token: "tok-1" });
  comps = [];
  // Keeps the comps as the native side would: created secondary, then changed field by field.
  bridge = installFakeBridge((cmd, args) => {
    if (cmd === "get_comp_titles") return comps.map((comp) => ({ ...comp }));
    if (cmd === "ai_find_comp_titles") return [suggestion];
    if (cmd === "create_comp_title") {
      const comp: CompTitle = {
        id: `c${comps.length + 1}`,
        project_id: project.id,
        title: args.title as string,
        author: args.author as string,
        publication_year: args.publicationYear as number | null,
        genre: null,
        similarity_reason: args.similarityReason as string | null,
        market_performance: null,
        notes: null,
        is_primary: false,
        created_at: "",
        updated_at: "",
      };
      comps.push(comp);
      return comp;
    }
    if (cmd === "update_comp_title") {
      comps = comps.map((comp) =>
        comp.id === args.compId
          ? {
              ...comp,
              publication_year: args.publicationYear as number | null,
              genre: args.genre as string | null,
              market_performance: args.marketPerformance as string | null,
              notes: args.notes as string | null,
              is_primary: args.isPrimary as boolean,
            }
          : comp,
      );
    }
    return null;
  });
});

afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

describe("the comparable-title finder", () => {
  it("keeps the suggestions when a search lacks its genre, and shows year 0 on the card only", async () => {
    render(<CompTitleFinder projectId={project.id} />);
    await settle();
    fireEvent.change(demo("comp-finder-genre"), { target: { value: "Fantasy" } });
    fireEvent.change(demo("comp-finder-themes"), { target: { value: "magic, , rivalry" } });
    await click("Find Comparable Titles");
    const sent = bridge.calls.find((call) => call.cmd === "ai_find_comp_titles")?.args;
    expect(sent).toMatchObject({ genre: "Fantasy", themes: ["magic", "rivalry"] });
    expect(screen.getByText("Published: 0")).toBeTruthy();
    fireEvent.change(demo("comp-finder-genre"), { target: { value: "" } });
    await click("Find Comparable Titles");
    expect(messages()).toEqual(["Please provide genre"]);
    expect(screen.getByTestId("comp-suggestions").children).toHaveLength(1);

    for (let round = 0; round < 2; round += 1) {
      await click("Add", within(screen.getByTestId("comp-suggestions")));
      await click("Save");
    }
    expect(comps.map((comp) => [comp.title, comp.publication_year])).toEqual([
      ["The Night Circus", 0],
      ["The Night Circus", 0],
    ]);
    const bylines = screen.getAllByTestId("comp-byline").map((line) => line.textContent);
    expect(bylines).toEqual(["by E. Morgenstern", "by E. Morgenstern"]);
  });

  it("stores every field of a new comp, so a ticked primary lands under Primary", async () => {
    render(<CompTitleFinder projectId={project.id} />);
    await settle();
    await click("Add Comp");
    const dialog = within(screen.getByRole("dialog", { name: "Add Comp Title" }));
    fireEvent.change(dialog.getByPlaceholderText("Book Title"), { target: { value: "Piranesi" } });
    fireEvent.change(dialog.getByPlaceholderText("Author Name"), { target: { value: "S. Clarke" } });
    fireEvent.change(dialog.getByPlaceholderText("2020"), { target: { value: "2020" } });
    fireEvent.change(dialog.getByPlaceholderText("e.g., YA Fantasy, Literary Fiction"), {
      target: { value: "Fantasy" },
    });
    fireEvent.change(dialog.getByPlaceholderText("Personal notes about this comp"), {
      target: { value: "Tone" },
    });
    fireEvent.click(dialog.getByLabelText("Mark as primary comp (for query letter)"));
    await click("Save", dialog);
    expect(comps[0]).toMatchObject({
      genre: "Fantasy",
      notes: "Tone",
      is_primary: true,
      publication_year: 2020,
    });
    expect(within(screen.getByTestId("primary-comps")).getByText("Piranesi")).toBeTruthy();
    expect(within(screen.getByTestId("primary-comps")).getByText("by S. Clarke (2020)")).toBeTruthy();
    expect(screen.getByText("No secondary comps yet.")).toBeTruthy();
  });
});
