// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { RecentProject } from "@/api/records";
import { useSessionStore } from "@/auth/session";
import "@/i18n";
import { useProjectStore } from "@/stores/projectStore";
import { LAST_PROJECT_KEY } from "@/stores/workspaceStorage";

import { installFakeBridge, type Answer, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { aProject, aRecentProject } from "../../../tests/helpers/records";
import { windowEvents } from "../windowEvents";
import { cardAge, ProjectView } from "./ProjectView";

const DOCUMENTS = "/home/writer/Documents";

function entry(name: string): RecentProject {
  return aRecentProject({ name, last_opened: new Date().toISOString() });
}

let bridge: FakeBridge;

function calls(cmd: string) {
  return bridge.calls.filter((call) => call.cmd === cmd);
}

function project(name: string, path: string) {
  return aProject({ id: `id-${name}`, name, path });
}

/** Renders the screen over a native side with `recent` as the guest's list, and lets the list load. */
async function renderScreen(recent: RecentProject[], extra: Answer = () => undefined) {
  let list = [...recent];
  bridge = installFakeBridge((cmd, args) => {
    const answer = extra(cmd, args);
    if (answer !== undefined) return answer;
    if (cmd === "get_recent_projects") return list;
    if (cmd === "remove_recent_project") list = list.filter((item) => item.path !== args.path);
    if (cmd === "open_project") return project("Opened", String(args.path));
    if (cmd === "get_chapters") return [];
    if (cmd === "plugin:path|resolve_directory") return DOCUMENTS;
    if (cmd === "create_project") return project(String(args.name), String(args.path));
    return null;
  });
  render(<ProjectView />);
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

beforeEach(() => {
  window.localStorage.clear();
  useSessionStore.setState({ user: null, token: null, loading: false });
  useProjectStore.getState().resetProject();
});

afterEach(() => bridge.uninstall());

describe("the recent projects", () => {
  it("leave out the last project, which is shown only on the continue-writing card", async () => {
    const last = entry("Harbour");
    window.localStorage.setItem(
      LAST_PROJECT_KEY,
      JSON.stringify({ id: "p1", name: last.name, path: last.path, lastOpened: last.last_opened }),
    );
    await renderScreen([last, entry("Tide")]);
    expect(screen.getByTestId("continue-writing").textContent).toContain("Harbour");
    const cards = [...document.querySelectorAll("[data-recent-path]")].map((card) => card.textContent);
    expect(cards).toEqual([expect.stringContaining("Tide")]);
    expect(calls("get_recent_projects")[0]?.json).toBe('{"userId":"guest"}');
  });

  it.each([
    [4, false],
    [5, true],
  ])("%i cards show scroll arrows: %s", async (count, arrows) => {
    await renderScreen(Array.from({ length: count }, (_, index) => entry(`Book ${index}`)));
    expect(screen.queryByTitle("Scroll right") !== null).toBe(arrows);
    expect(screen.queryByTitle("Scroll left") !== null).toBe(arrows);
  });

  it("an empty or unreadable list shows the empty text", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await renderScreen([], (cmd) => {
      if (cmd === "get_recent_projects") throw new Error("Permission denied");
      return undefined;
    });
    expect(screen.getByText("No recent projects. Open or create projects to see them here.")).toBeTruthy();
  });

  it("an entry that can no longer be opened is removed and the list read again", async () => {
    const gone = entry("Gone");
    await renderScreen([gone, entry("Kept")], (cmd, args) => {
      if (cmd === "open_project" && args.path === gone.path) throw new Error("Invalid project folder");
      return undefined;
    });
    await act(async () => screen.getByText("Gone").click());
    await vi.waitFor(() => expect(screen.queryByText("Gone")).toBeNull());
    expect(calls("remove_recent_project")[0]?.json).toBe(
      JSON.stringify({ userId: "guest", path: gone.path }),
    );
    expect(calls("get_recent_projects")).toHaveLength(2);
    expect(useProjectStore.getState().currentProject).toBeNull();
    expect(screen.getByText("Kept")).toBeTruthy();
  });

  it("opening an entry opens its folder and puts it first in the list", async () => {
    const book = entry("Book");
    await renderScreen([book]);
    await act(async () => screen.getByText("Book").click());
    await vi.waitFor(() => expect(calls("get_recent_projects")).toHaveLength(2));
    expect(useProjectStore.getState().currentProject?.path).toBe(book.path);
    expect(calls("add_recent_project").at(-1)?.json).toBe(
      JSON.stringify({ userId: "guest", name: "Book", path: book.path }),
    );
  });

  it("the remove button removes the entry without opening it", async () => {
    await renderScreen([entry("Book")]);
    await act(async () => screen.getByTitle("Remove project").click());
    await vi.waitFor(() => expect(screen.queryByText("Book")).toBeNull());
    expect(calls("open_project")).toEqual([]);
  });
});

describe("the create form", () => {
  async function openForm() {
    await act(async () => screen.getByText("Create New Project").click());
    return screen.getByPlaceholderText("My Novel");
  }

  it("creates '{name}.manuscript' in the documents folder when no folder was chosen", async () => {
    await renderScreen([]);
    const field = await openForm();
    expect(screen.getByText("Saves to Documents folder")).toBeTruthy();
    fireEvent.change(field, { target: { value: "My Book" } });
    await act(async () => fireEvent.submit(field));
    await vi.waitFor(() => expect(calls("create_project")).toHaveLength(1));
    expect(calls("create_project")[0]?.json).toBe(
      JSON.stringify({ name: "My Book", path: `${DOCUMENTS}/My Book.manuscript` }),
    );
    expect(useProjectStore.getState().currentProject?.name).toBe("My Book");
  });

  it("uses the chosen folder, and does nothing for a name of white space", async () => {
    await renderScreen([], (cmd) => (cmd === "plugin:dialog|open" ? "/mnt/novels/" : undefined));
    const field = await openForm();
    await act(async () => screen.getByText("Choose folder…").click());
    await vi.waitFor(() => expect(screen.getByText("Save to: /mnt/novels/")).toBeTruthy());
    expect(calls("plugin:dialog|open")[0]?.args).toEqual({
      options: { directory: true, multiple: false, title: "Select project location" },
    });
    fireEvent.change(field, { target: { value: "   " } });
    await act(async () => fireEvent.submit(field));
    expect(calls("create_project")).toEqual([]);
    fireEvent.change(field, { target: { value: "Sea" } });
    await act(async () => fireEvent.submit(field));
    await vi.waitFor(() => expect(calls("create_project")[0]?.args.path).toBe("/mnt/novels/Sea.manuscript"));
  });

  it("a failure shows its message and leaves the form open", async () => {
    await renderScreen([], (cmd) => {
      if (cmd === "create_project") throw new Error("cannot create folder: Permission denied");
      return undefined;
    });
    const field = await openForm();
    fireEvent.change(field, { target: { value: "Sea" } });
    await act(async () => fireEvent.submit(field));
    await vi.waitFor(() => expect(calls("plugin:dialog|message")).toHaveLength(1));
    expect(calls("plugin:dialog|message")[0]?.args.message).toBe(
      "Failed to create project: cannot create folder: Permission denied",
    );
    expect(screen.getByTestId("create-project-form")).toBeTruthy();
  });

  it("opens on the menu's window event and Escape cancels it", async () => {
    await renderScreen([]);
    await act(async () => windowEvents.emit("show-new-project"));
    const field = screen.getByPlaceholderText("My Novel");
    fireEvent.keyDown(field, { key: "Escape" });
    expect(screen.queryByTestId("create-project-form")).toBeNull();
  });
});

describe("the age of a card", () => {
  const now = new Date("2026-05-10T12:00:00Z");
  it.each([
    ["2026-05-10T01:00:00Z", "Today"],
    ["2026-05-09T11:00:00Z", "Yesterday"],
    ["2026-05-08T11:59:00Z", "2 days ago"],
    ["2026-05-04T12:00:01Z", "5 days ago"],
  ])("%s is %s", (time, text) => {
    expect(cardAge(time, now)).toBe(text);
  });

  it("is the local date from a week on", () => {
    expect(cardAge("2026-05-03T12:00:00Z", now)).toBe(new Date("2026-05-03T12:00:00Z").toLocaleDateString());
  });
});
