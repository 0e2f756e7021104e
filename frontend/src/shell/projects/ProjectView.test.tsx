// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

import type { RecentProject } from "@/api/records";
import { useSessionStore } from "@/auth/session";
import { useCloudSyncStore } from "@/cloud/cloudSyncStore";
import { writeProjectPair } from "@/cloud/syncPairs";
import "@/i18n";
import { useProjectStore } from "@/stores/projectStore";
import { LAST_PROJECT_KEY } from "@/stores/workspaceStorage";

import { installFakeBridge, type Answer, type FakeBridge } from "../../../tests/helpers/fakeBridge";
import { aProject, aRecentProject, aUser } from "../../../tests/helpers/records";
import { cloudProjects, startCloudProjects } from "../../../../tests/e2e/fakes/cloudProjects.mjs";
import { windowEvents } from "@/events/windowEvents";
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

  it.each(["Sea/Storm", ".hidden"])("refuses the name %s, which would misplace the folder", async (name) => {
    await renderScreen([]);
    const field = await openForm();
    fireEvent.change(field, { target: { value: name } });
    await act(async () => fireEvent.submit(field));
    await vi.waitFor(() => expect(calls("plugin:dialog|message")).toHaveLength(1));
    expect(calls("plugin:dialog|message")[0]?.args.message).toBe(
      'Failed to create project: A project name cannot contain "/" or begin with "."',
    );
    expect(calls("create_project")).toEqual([]);
  });

  it("opens on the menu's window event and Escape cancels it", async () => {
    await renderScreen([]);
    await act(async () => windowEvents.emit("show-new-project"));
    const field = screen.getByPlaceholderText("My Novel");
    fireEvent.keyDown(field, { key: "Escape" });
    expect(screen.queryByTestId("create-project-form")).toBeNull();
  });
});

describe("importing documents", () => {
  const messages = () => calls("plugin:dialog|message").map((call) => call.args.message);

  /** The screen over a native side whose pickers answer `picks` in turn. */
  async function renderImport(picks: unknown[], extra: Answer = () => undefined) {
    const answers = [...picks];
    await renderScreen([], (cmd, args) => {
      if (cmd === "plugin:dialog|open") {
        const next = answers.shift();
        if (next instanceof Error) throw next;
        return next;
      }
      return extra(cmd, args);
    });
    await act(async () => screen.getByText("Import / Open").click());
  }

  it("turns each document into chapters in order and reports the files it could not read", async () => {
    let finishExtraction: () => void = () => undefined;
    const rtfRead = new Promise<string>((resolve) => {
      finishExtraction = () => resolve("Plain words\nfrom RTF");
    });
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await renderImport(
      [["/in/Book One.md", "/in/cover.png", "/in/b.ODT", "/in/c.rtf", "/in/d.txt", "/in/e.tex"], "/out"],
      (cmd, args) => {
        if (cmd === "plugin:fs|read_text_file") {
          if (args.path === "/in/Book One.md") return "Chapter One\nA\n\nChapter Two\n  B  ";
          if (args.path === "/in/e.tex") return "\\section{Notes}";
          throw new Error("stream did not contain valid UTF-8");
        }
        if (cmd === "extract_document_text") {
          if (args.filePath === "/in/b.ODT") throw new Error("Unsupported file format: odt");
          return rtfRead;
        }
        if (cmd === "create_chapter_with_content") return { id: `ch-${String(args.title)}` };
        return undefined;
      },
    );
    expect(calls("plugin:dialog|open")[0]?.args).toEqual({
      options: {
        title: "Import Documents / Open Project",
        multiple: true,
        filters: [
          {
            name: "All Documents",
            extensions: "manuscript txt md doc docx pdf pages rtf odt fdx fountain epub html htm tex".split(
              " ",
            ),
          },
        ],
      },
    });
    const dialog = screen.getByRole("dialog", { name: "Import Project" });
    expect(dialog.textContent).toContain("Files: Book One.md, b.ODT, c.rtf, d.txt, e.tex");
    const field = screen.getByPlaceholderText("My Novel");
    expect(field).toHaveProperty("value", "Book One");
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: "  Harbour  " } });
    await act(async () => fireEvent.keyDown(field, { key: "Enter" }));

    await vi.waitFor(() => expect(screen.getByText("Importing...")).toBeTruthy());
    expect(screen.getByText("Importing...").closest("button")?.disabled).toBe(true);
    expect(calls("plugin:dialog|open")[1]?.args).toEqual({
      options: { directory: true, multiple: false, title: "Select location for new project" },
    });
    expect(calls("create_project")[0]?.args).toEqual({ name: "Harbour", path: "/out/Harbour.manuscript" });
    await act(async () => finishExtraction());
    await vi.waitFor(() => expect(messages()).toHaveLength(1));

    expect(calls("extract_document_text").map((call) => call.args.filePath)).toEqual([
      "/in/b.ODT",
      "/in/c.rtf",
    ]);
    expect(calls("create_chapter_with_content").map((call) => call.args)).toEqual(
      [
        ["Chapter One", "A\n"],
        ["Chapter Two", "B\n"],
        ["b", "[Content from b.ODT needs to be manually pasted here]\n\n"],
        ["c", "Plain words\nfrom RTF"],
        ["e", "\\section{Notes}"],
      ].map(([title, content]) => ({
        projectId: "id-Harbour",
        projectPath: "/out/Harbour.manuscript",
        title,
        content,
        parentId: null,
      })),
    );
    expect(messages()[0]).toBe(
      [
        'Project "Harbour" created!',
        "",
        "Imported 5 document(s) as chapters",
        "",
        "2 file(s) could not be fully extracted:",
        "  • b.ODT",
        "  • d.txt",
        "",
        "Please manually paste content into these chapters.",
      ].join("\n"),
    );
    expect(screen.getByText("Import / Open").closest("button")?.disabled).toBe(false);
    expect(calls("get_chapters")).toHaveLength(1);
  });

  it("reports success when every document was read", async () => {
    await renderImport([["/in/one.txt"], "/out"], (cmd) => {
      if (cmd === "plugin:fs|read_text_file") return "One chapter only.";
      if (cmd === "create_chapter_with_content") return { id: "ch" };
      return undefined;
    });
    await act(async () => screen.getByText("Continue").click());
    await vi.waitFor(() => expect(messages()).toHaveLength(1));
    expect(messages()[0]).toBe(
      'Project "one" created!\n\nImported 1 document(s) as chapters\n\nAll documents successfully imported!',
    );
  });

  it("a project among the chosen files is opened and nothing imported", async () => {
    await renderImport([["/in/a.txt", "/in/Sea.manuscript", "/in/Bay.manuscript"]]);
    await vi.waitFor(() =>
      expect(useProjectStore.getState().currentProject?.path).toBe("/in/Sea.manuscript"),
    );
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(calls("create_project")).toEqual([]);
  });

  it.each<[string, unknown, string[]]>([
    ["nothing chosen", null, []],
    [
      "no document chosen",
      ["/in/cover.png", "/in/Old.MANUSCRIPT"],
      [
        "Please select supported document files (.txt, .md, .pdf, .docx, .pages, etc.) or a .manuscript project file to open.",
      ],
    ],
    ["a failing picker", new Error("no display"), ["Failed to open project: no display"]],
  ])("%s opens no dialog", async (_, pick, shown) => {
    await renderImport([pick]);
    await vi.waitFor(() => expect(calls("plugin:dialog|open")).toHaveLength(1));
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(messages()).toEqual(shown);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("a blank name closes the dialog, a misplacing one is refused, Escape cancels", async () => {
    await renderImport([["/in/a.txt"], ["/in/a.txt"]]);
    const field = screen.getByPlaceholderText("My Novel");
    fireEvent.change(field, { target: { value: "../a" } });
    expect(screen.getByText("Continue").closest("button")?.disabled).toBe(false);
    await act(async () => fireEvent.keyDown(field, { key: "Enter" }));
    expect(messages()).toEqual([
      'Failed to import documents: A project name cannot contain "/" or begin with "."',
    ]);
    fireEvent.change(field, { target: { value: "   " } });
    expect(screen.getByText("Continue").closest("button")?.disabled).toBe(true);
    await act(async () => fireEvent.keyDown(field, { key: "Enter" }));
    expect(screen.queryByRole("dialog")).toBeNull();

    await act(async () => screen.getByText("Import / Open").click());
    await act(async () => fireEvent.keyDown(screen.getByPlaceholderText("My Novel"), { key: "Escape" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(calls("plugin:dialog|open")).toHaveLength(2);
  });

  it("a failed project creation clears the importing state and says why", async () => {
    await renderImport([["/in/a.txt"], "/out"], (cmd) => {
      if (cmd === "create_project") throw new Error("Project folder already exists");
      return undefined;
    });
    await act(async () => screen.getByText("Continue").click());
    await vi.waitFor(() =>
      expect(messages()).toEqual(["Failed to import documents: Project folder already exists"]),
    );
    expect(screen.getByText("Import / Open").closest("button")?.disabled).toBe(false);
  });
});

describe("the cloud rows", () => {
  const cloud = cloudProjects();
  let server: { url: string; close: () => Promise<void> };
  beforeAll(async () => {
    server = await startCloudProjects(cloud);
    (globalThis as { __VORLITH_SERVICE_URL__?: string }).__VORLITH_SERVICE_URL__ = server.url;
  });
  afterAll(() => server.close());
  beforeEach(() => useCloudSyncStore.setState({ syncedProjects: {}, cloudProjects: [], error: null }));

  it("are absent for a guest", async () => {
    await renderScreen([entry("Harbour")]);
    expect(screen.queryByText("Cloud Projects")).toBeNull();
    expect(screen.queryByTitle("Sync to cloud")).toBeNull();
  });

  it("mark paired projects, upload the others and list the cloud projects when expanded", async () => {
    useSessionStore.setState({ user: aUser(), token: "tok" });
    cloud.addProject("Tides");
    const [synced, local] = [entry("Harbour"), { ...entry("Lantern"), path: "/books/lantern.manuscript" }];
    writeProjectPair(synced.path, { localId: "p1", cloudId: "cp-elsewhere" });
    await renderScreen([synced, local]);

    const card = (path: string) => document.querySelector(`[data-recent-path="${path}"]`) as HTMLElement;
    expect(card(synced.path).querySelector('[title="Synced to cloud"]')).not.toBeNull();
    expect(card(synced.path).querySelector('[title="Sync to cloud"]')).toBeNull();
    expect(screen.queryByText("Tides")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Cloud Projects" }));
    expect(await screen.findByText("Tides")).not.toBeNull();

    fireEvent.click(card(local.path).querySelector('[title="Sync to cloud"]') as HTMLElement);
    await waitFor(() => expect(card(local.path).querySelector('[title="Synced to cloud"]')).not.toBeNull());
    expect(calls("open_project").map((call) => call.args.path)).toEqual([local.path]);
    await waitFor(() =>
      expect(calls("plugin:dialog|message").map((call) => call.args.message)).toEqual([
        '"Opened" has been synced to the cloud!\n\nYou can now access this project from the web app.',
      ]),
    );
    expect([...cloud.projects.values()].map((project) => project.name)).toEqual(["Tides", "Opened"]);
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
