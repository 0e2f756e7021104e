// SPDX-License-Identifier: MIT
import { act, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import { useSessionStore } from "@/auth/session";
import i18n, { LANGUAGE_STORAGE_KEY, switchLanguage } from "@/i18n";
import { useDemoStore } from "@/demo/demoStore";
import { useEditorStore } from "@/stores/editorStore";
import { useProjectStore } from "@/stores/projectStore";
import { useWorkspaceStore } from "@/stores/workspaceStore";

import { installFakeBridge, type FakeBridge, type Answer } from "../../tests/helpers/fakeBridge";
import { aProject, aRecentProject, aUser } from "../../tests/helpers/records";
import { AppShell } from "./AppShell";
import { MenuEvents, registerMenuListeners, zoomAfter } from "./menuEvents";
import { TourProvider } from "@/tour/TourProvider";

const project = aProject();
const user = aUser();

let bridge: FakeBridge;

/** The chat panel's, the planning views' and the querying tools' lists, empty as a new project's. */
const LIST_COMMANDS = [
  "get_chat_history",
  "get_chats_by_session",
  "get_timelines",
  "get_mind_maps",
  "get_query_letters",
  "get_query_submissions",
];

/** Renders the shell and waits until its screen has loaded and its listeners are registered (one macrotask). */
async function renderShell(answer: Answer = () => null) {
  bridge = installFakeBridge((cmd, args) => (LIST_COMMANDS.includes(cmd) ? [] : answer(cmd, args)));
  const view = render(
    <TourProvider>
      <AppShell />
    </TourProvider>,
  );
  await waitFor(() => expect(document.querySelector("[data-screen]")).not.toBeNull());
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
  return view;
}

/** Plays a native event and lets the listeners' promises settle. */
async function emit(name: string) {
  await act(async () => {
    bridge.emit(name);
    await Promise.resolve();
  });
}

function shell(): HTMLElement {
  const element = document
    .querySelector<HTMLElement>("[data-screen]")
    ?.closest<HTMLElement>("[data-dev-edit]");
  if (!element) throw new Error("the shell is not rendered");
  return element;
}

// The workspace and the tool screens these tests open are chunks of their own; loaded once here, as a browser
// keeps them, their first showing is quick on a loaded machine too.
beforeAll(() =>
  Promise.all([import("./Workspace"), import("@/planning/PlanningView"), import("@/querying/QueryHubView")]),
);

beforeEach(() => {
  document.body.style.zoom = "";
  window.localStorage.clear();
  useSessionStore.setState({ user: null, token: null, loading: false });
  useProjectStore.setState({ currentProject: null });
  useEditorStore.setState({ editorMode: "editing" });
  useWorkspaceStore.setState(useWorkspaceStore.getInitialState());
});

afterEach(async () => {
  bridge.uninstall();
  await i18n.changeLanguage("en");
});

describe("screen choice", () => {
  it("shows the welcome screen and leaves it for guest mode", async () => {
    await renderShell();
    expect(document.querySelector("[data-screen=welcome]")).not.toBeNull();
    await act(async () => screen.getByRole("button", { name: /Continue as Guest/ }).click());
    expect(document.querySelector("[data-screen=projects]")).not.toBeNull();
  });

  it("shows the workspace with a signed-in user and an open project", async () => {
    useSessionStore.setState({ user, token: "t" });
    useProjectStore.setState({ currentProject: project });
    await renderShell();
    expect(document.querySelector("[data-screen=workspace]")).not.toBeNull();
    await act(async () => screen.getByTitle("Developmental Edit (Cmd+I / Ctrl+I)").click());
    expect(shell().dataset.devEdit).toBe("true");
    expect(document.querySelector("[data-dialog=dev-edit]")).not.toBeNull();
    expect(document.querySelector("[data-testid=sidebar]")).not.toBeNull();
  });
});

describe("menu events", () => {
  beforeEach(() => {
    useSessionStore.setState({ user, token: "t" });
    useProjectStore.setState({ currentProject: project });
  });

  it("zoom in and out change the body's zoom", async () => {
    await renderShell();
    await emit("menu:zoom-in");
    expect(document.body.style.zoom).toBe("1.1");
    await emit("menu:reset-zoom");
    expect(document.body.style.zoom).toBe("1");
  });

  it("the planning entries open the planning tab at their view; the query hub opens the query tab", async () => {
    const lists = new Set(["get_characters", "get_locations", "get_world_items", "get_chapters"]);
    await renderShell((cmd) => (lists.has(cmd) ? [] : null));
    const steps = [
      ["menu:query-hub", "query", "magic-scaffold"],
      ["menu:character-database", "planning", "characters"],
      ["menu:timeline", "planning", "timeline"],
      ["menu:world-building", "planning", "world"],
      ["menu:story-bible", "planning", "world"],
    ] as const;
    for (const [menu, tab, view] of steps) {
      await emit(menu);
      expect(shell().dataset.activeTab, menu).toBe(tab);
      expect(shell().dataset.planningView, menu).toBe(view);
    }
    const shown = await waitFor(() => {
      const view = document.querySelector<HTMLElement>("[data-testid=planning-view]");
      expect(view).not.toBeNull();
      return view;
    });
    expect(shown?.dataset.planningTool).toBe("world");
    expect(shown?.dataset.projectId).toBe(project.id);
  });

  it("the planning tab shows the chosen view, and a choice that is no tool asks for one", async () => {
    await renderShell();
    await act(async () => useWorkspaceStore.getState().showPlanning("mindmap"));
    expect(await screen.findByRole("heading", { name: "Mind Maps" })).toBeTruthy();
    await act(async () => useWorkspaceStore.getState().setPlanningView("no-such-tool"));
    expect(screen.getByText("Select a planning tool")).toBeTruthy();
  });

  it("save-snapshot opens the versions panel on saved versions, version-control on its start", async () => {
    await renderShell((cmd) => (cmd === "get_versions" || cmd === "get_revisions" ? [] : null));
    await emit("menu:save-snapshot");
    expect(shell().dataset.versions).toBe("snapshot");
    const panel = await screen.findByRole("dialog", { name: "Version Control" });
    expect(panel.dataset.tab).toBe("versions");
    const description = screen.getByPlaceholderText<HTMLInputElement>(/Chapter 5 revisions/);
    expect(description.value).toMatch(/^Snapshot – /);
    expect([description.selectionStart, description.selectionEnd]).toEqual([0, description.value.length]);
    await act(async () => screen.getByRole("button", { name: "Close" }).click());
    await emit("menu:version-control");
    expect((await screen.findByRole("dialog", { name: "Version Control" })).dataset.tab).toBe("revisions");
  });

  it("toggle-comments switches the editor between suggesting and editing", async () => {
    await renderShell();
    await emit("menu:toggle-comments");
    expect(useEditorStore.getState().editorMode).toBe("suggesting");
    await emit("menu:toggle-comments");
    expect(useEditorStore.getState().editorMode).toBe("editing");
  });

  it("editor events become window events", async () => {
    const heard: string[] = [];
    const names = ["editor:find", "editor:close-file", "editor:split-chapter", "editor:focus-mode-toggle"];
    const listeners = names.map((name) => {
      const listener = () => heard.push(name);
      window.addEventListener(name, listener);
      return [name, listener] as const;
    });
    await renderShell();
    for (const menu of ["menu:find", "menu:close-file", "menu:split-chapter", "menu:focus-mode"]) {
      await emit(menu);
    }
    listeners.forEach(([name, listener]) => window.removeEventListener(name, listener));
    expect(heard).toEqual(names);
    expect(shell().dataset.focusMode).toBe("true");
    expect(document.querySelector("[data-testid=sidebar]")).toBeNull();
  });

  it.each([
    ["the guest's list while signed out", null, "guest"],
    ["the signed-in user's list", user, "u1"],
  ])("open-recent asks for %s and passes it on", async (_case, signedIn, userId) => {
    useSessionStore.setState({ user: signedIn, token: signedIn ? "t" : null });
    const list = [aRecentProject()];
    const shown = vi.fn();
    window.addEventListener("show-recent-projects", shown);
    await renderShell((cmd) => (cmd === "get_recent_projects" ? list : null));
    await emit("menu:open-recent");
    await vi.waitFor(() => expect(shown).toHaveBeenCalled());
    window.removeEventListener("show-recent-projects", shown);
    expect(bridge.calls.find((call) => call.cmd === "get_recent_projects")?.json).toBe(
      JSON.stringify({ userId }),
    );
    expect((shown.mock.calls[0]?.[0] as CustomEvent).detail).toEqual(list);
  });

  it("open-recent logs a failure", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    await renderShell((cmd) => {
      if (cmd === "get_recent_projects") throw new Error("Command get_recent_projects not found");
      return null;
    });
    await emit("menu:open-recent");
    await vi.waitFor(() =>
      expect(error).toHaveBeenCalledWith(
        "Failed to get recent projects:",
        new Error("Command get_recent_projects not found"),
      ),
    );
  });

  it("unmounting removes every menu listener and the demo's navigation", async () => {
    const view = await renderShell();
    view.unmount();
    await emit("menu:zoom-in");
    expect(document.body.style.zoom).toBe("");
    expect(useDemoStore.getState().navCallbacks).toBeNull();
  });

  it("the demo's navigation moves the workspace", async () => {
    await renderShell();
    const navigation = useDemoStore.getState().navCallbacks;
    await act(async () => {
      navigation?.openLineEdit();
      navigation?.setTab("query");
      navigation?.setQueryView("tracker");
      navigation?.openDevEdit();
    });
    expect(shell().dataset).toMatchObject({
      activeTab: "query",
      queryView: "tracker",
      lineEditTrigger: "1",
      devEdit: "true",
    });
    // An edit of the editor brings the editor into view.
    await act(async () => navigation?.openCopyEdit());
    expect(shell().dataset).toMatchObject({ activeTab: "chapters", copyEditTrigger: "1" });
  });
});

describe("zoom steps", () => {
  it("never go below 0.5 and have no ceiling", () => {
    let zoom = 1;
    for (let step = 0; step < 8; step += 1) zoom = zoomAfter("menu:zoom-out", zoom);
    expect(zoom).toBe(0.5);
    for (let step = 0; step < 30; step += 1) zoom = zoomAfter("menu:zoom-in", zoom);
    expect(zoom).toBeCloseTo(3.5);
  });

  it("the fifth step out from 1 lands on 0.5 within rounding", () => {
    let zoom = 1;
    for (let step = 0; step < 5; step += 1) zoom = zoomAfter("menu:zoom-out", zoom);
    expect(zoom).toBeCloseTo(0.5, 10);
  });
});

describe("menu listener registration", () => {
  it("removes each listener registered after the shell went away", async () => {
    bridge = installFakeBridge();
    const action = vi.fn();
    let disposed = false;
    const registering = registerMenuListeners({ "menu:a": action, "menu:b": action }, () => disposed);
    disposed = true;
    expect(await registering).toEqual([]);
    bridge.emit("menu:a");
    bridge.emit("menu:b");
    await Promise.resolve();
    expect(action).not.toHaveBeenCalled();
  });

  it("answers all 28 native menu events, the update check by the notifier", () => {
    expect(MenuEvents).toHaveLength(28);
    expect(new Set(MenuEvents).size).toBe(28);
  });
});

describe("the project's language", () => {
  it("a project whose app_language is de switches the interface and the local choice", async () => {
    await switchLanguage("fr");
    useSessionStore.setState({ user, token: "t" });
    useProjectStore.setState({ currentProject: project });
    await renderShell((cmd, args) => (cmd === "get_preference" && args.key === "app_language" ? "de" : null));
    await vi.waitFor(() => expect(i18n.language).toBe("de"));
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe("de");
    expect(
      bridge.calls.find((call) => call.cmd === "get_preference" && call.args.key === "app_language")?.json,
    ).toBe(JSON.stringify({ projectId: "p1", projectPath: project.path, key: "app_language" }));
  });

  it("a later language switch does not read the project's preference again", async () => {
    useSessionStore.setState({ user, token: "t" });
    useProjectStore.setState({ currentProject: project });
    await renderShell((cmd, args) => (cmd === "get_preference" && args.key === "app_language" ? "de" : null));
    await vi.waitFor(() => expect(i18n.language).toBe("de"));
    await act(async () => {
      await switchLanguage("fr");
    });
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(i18n.language).toBe("fr");
    expect(bridge.calls.filter((call) => call.args.key === "app_language")).toHaveLength(1);
  });

  it("a project without the preference leaves the language as it is", async () => {
    await switchLanguage("fr");
    useSessionStore.setState({ user, token: "t" });
    useProjectStore.setState({ currentProject: project });
    await renderShell(() => null);
    await vi.waitFor(() => expect(bridge.calls.some((call) => call.args.key === "app_language")).toBe(true));
    await act(async () => Promise.resolve());
    expect(i18n.language).toBe("fr");
    expect(window.localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBeNull();
  });
});
