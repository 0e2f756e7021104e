// SPDX-License-Identifier: MIT
import { act, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { RecentProject } from "@/api/records";
import { useSessionStore } from "@/auth/session";
import "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { aProject, aRecentProject, aUser } from "../../../tests/helpers/records";
import { windowEvents } from "@/events/windowEvents";
import { RecentProjectsDialog } from "./RecentProjectsDialog";

const user = aUser();
const daysAgo = (days: number) => new Date(Date.now() - days * 24 * 3600 * 1000 - 60000).toISOString();
const harbour = aRecentProject({ name: "Harbour", last_opened: daysAgo(0) });
const tide = aRecentProject({ name: "Tide", last_opened: daysAgo(3) });

let bridge: FakeBridge;
let stored: RecentProject[];

function calls(cmd: string) {
  return bridge.calls.filter((call) => call.cmd === cmd);
}

async function show(detail?: RecentProject[]) {
  await act(async () => {
    windowEvents.emit("show-recent-projects", detail);
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

beforeEach(() => {
  stored = [harbour, tide];
  useSessionStore.setState({ user: null, token: null, loading: false });
  useProjectStore.getState().resetProject();
  bridge = installFakeBridge((cmd, args) => {
    if (cmd === "get_recent_projects") return stored;
    if (cmd === "remove_recent_project") stored = stored.filter((item) => item.path !== args.path);
    if (cmd === "open_project") {
      if (args.path === tide.path) throw new Error("Invalid project folder: database not found");
      return aProject({ name: "Harbour", path: String(args.path) });
    }
    if (cmd === "get_chapters") return [];
    return null;
  });
  render(<RecentProjectsDialog />);
});

afterEach(() => bridge.uninstall());

describe("the recent-projects dialog", () => {
  it("shows the list the menu passes, with each entry's age", async () => {
    await show([harbour, tide]);
    const dialog = screen.getByLabelText("Recent Projects");
    expect(within(dialog).getByText("Today")).toBeTruthy();
    expect(within(dialog).getByText("3 days ago")).toBeTruthy();
    expect(within(dialog).getByText(tide.path)).toBeTruthy();
    expect(calls("get_recent_projects")).toEqual([]);
  });

  it("signed out, it loads, changes and clears the guest's list", async () => {
    await show();
    expect(calls("get_recent_projects")[0]?.json).toBe('{"userId":"guest"}');
    await show([harbour, tide]);
    await act(async () =>
      within(screen.getByText("Harbour").closest("[data-recent-path]") as HTMLElement)
        .getByTitle("Remove from recent")
        .click(),
    );
    expect(calls("remove_recent_project")[0]?.json).toBe(
      JSON.stringify({ userId: "guest", path: harbour.path }),
    );
    await act(async () => screen.getByText("Clear All").click());
    await vi.waitFor(() => expect(screen.getByText("No recent projects")).toBeTruthy());
    expect(calls("clear_recent_projects")[0]?.json).toBe('{"userId":"guest"}');
  });

  it("signed in, it loads the user's list, and a failed open removes the entry and stays open", async () => {
    useSessionStore.setState({ user, token: "t" });
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await show();
    expect(calls("get_recent_projects")[0]?.json).toBe('{"userId":"u1"}');
    await act(async () => screen.getByText("Tide").click());
    await vi.waitFor(() => expect(screen.queryByText("Tide")).toBeNull());
    expect(calls("remove_recent_project")[0]?.json).toBe(JSON.stringify({ userId: "u1", path: tide.path }));
    expect(document.querySelector("[role=dialog]")).not.toBeNull();
  });

  it("signed in, opening an entry opens the project, adds it to the list and closes", async () => {
    useSessionStore.setState({ user, token: "t" });
    await show([harbour]);
    await act(async () => screen.getByText("Harbour").click());
    await vi.waitFor(() => expect(document.querySelector("[role=dialog]")).toBeNull());
    expect(useProjectStore.getState().currentProject?.path).toBe(harbour.path);
    expect(calls("add_recent_project").at(-1)?.json).toBe(
      JSON.stringify({ userId: "u1", name: "Harbour", path: harbour.path }),
    );
  });

  it("Clear All empties the user's list", async () => {
    useSessionStore.setState({ user, token: "t" });
    await show([harbour, tide]);
    await act(async () => screen.getByText("Clear All").click());
    await vi.waitFor(() => expect(screen.getByText("No recent projects")).toBeTruthy());
    expect(calls("clear_recent_projects")[0]?.json).toBe('{"userId":"u1"}');
  });
});
