// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import i18n from "@/i18n";
import { useProjectStore } from "@/stores/projectStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { aProject } from "../../tests/helpers/records";
import { initialCardStates, type CardStates } from "./cardStates";
import { exportFromMenu } from "./ExportMenu";
import { exportTargets, menuExports, type ExportTarget, type MenuExport } from "./exports";
import { exportTarget } from "./FormatManager";

const project = aProject({ name: "Salt Road" });
const epub = exportTargets.find((target) => target.id === "epub") as ExportTarget;

let bridge: FakeBridge;
let failing: string | null;
let states: CardStates;
/** The card states each time the card changed, in order. */
let history: CardStates[];

const update = (change: (current: CardStates) => CardStates) => {
  states = change(states);
  history.push(states);
};
const messages = () =>
  bridge.calls.filter((call) => call.cmd === "plugin:dialog|message").map((call) => call.args.message);

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  useProjectStore.setState({ currentProject: project });
  failing = null;
  states = initialCardStates;
  history = [];
  bridge = installFakeBridge((cmd) => {
    if (cmd === failing) throw new Error("Failed to initialize EPUB: no room");
    return cmd.startsWith("export_") ? `${project.path}/exports/Salt_Road_20260101_000000.epub` : null;
  });
});

afterEach(() => {
  bridge.uninstall();
  vi.restoreAllMocks();
});

describe("format manager cards", () => {
  it("ticks a card after its export and announces the path", async () => {
    await exportTarget(epub, update);
    expect(history.map((entry) => [entry.exporting.has("epub"), entry.exported.has("epub")])).toEqual([
      [true, false],
      [false, true],
    ]);
    expect(messages()).toEqual([
      `Exported successfully to:\n${project.path}/exports/Salt_Road_20260101_000000.epub`,
    ]);
    expect(bridge.calls[0]?.args).toEqual({
      projectId: project.id,
      projectPath: project.path,
      projectName: "Salt Road",
    });
  });

  it("clears the tick when exporting again, so a failed second export leaves none", async () => {
    await exportTarget(epub, update);
    failing = "export_epub";
    history = [];
    await exportTarget(epub, update);
    expect(history[0]?.exported.has("epub")).toBe(false);
    expect(states.exporting.size + states.exported.size).toBe(0);
    expect(messages()[1]).toBe("Export failed: Failed to initialize EPUB: no room");
  });

  it("keeps each card's tick apart", async () => {
    await exportTarget(epub, update);
    failing = "export_kobo_epub";
    await exportTarget(exportTargets.find((target) => target.id === "kobo") as ExportTarget, update);
    expect([...states.exported]).toEqual(["epub"]);
  });

  it("have every text in the pack", () => {
    const keys = exportTargets.flatMap((target) => [target.title, target.text, target.tip]);
    expect(keys.filter((key) => !i18n.exists(key))).toEqual([]);
  });
});

describe("the export menu", () => {
  it("sends the Word entries with the preset and no author name", async () => {
    const word = menuExports.filter((entry) =>
      ["topBar.exportDocx", "topBar.exportManuscript"].includes(entry?.title ?? ""),
    );
    for (const entry of word) if (entry) await exportFromMenu(entry);
    expect(bridge.calls.filter((call) => call.cmd === "export_docx").map((call) => call.args)).toEqual([
      {
        projectId: project.id,
        projectPath: project.path,
        projectName: "Salt Road",
        preset: null,
        authorName: null,
      },
      {
        projectId: project.id,
        projectPath: project.path,
        projectName: "Salt Road",
        preset: "manuscript",
        authorName: null,
      },
    ]);
  });

  it("announces a failure with the native text", async () => {
    failing = "export_epub";
    await exportFromMenu(menuExports.at(-1) as MenuExport);
    expect(messages()).toEqual(["Export failed: Failed to initialize EPUB: no room"]);
  });
});

describe("without an open project", () => {
  it("neither the cards nor the menu call anything", async () => {
    useProjectStore.setState({ currentProject: null });
    for (const target of exportTargets) await exportTarget(target, update);
    for (const entry of menuExports) if (entry) await exportFromMenu(entry);
    expect(bridge.calls).toEqual([]);
    expect(history).toEqual([]);
  });
});
