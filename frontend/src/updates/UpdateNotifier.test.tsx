// SPDX-License-Identifier: MIT
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import type { UpdateProgress } from "@/bridge";
import { useEditorStore } from "@/stores/editorStore";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { UpdateNotifier } from "./UpdateNotifier";
import { progressCounter } from "./useUpdateNotifier";

const CHECK = "plugin:updater|check";
const INSTALL = "plugin:updater|download_and_install";
const RESTART = "plugin:process|restart";

interface Deferred {
  resolve: (value: unknown) => void;
  reject: (error: Error) => void;
}

const initialEditor = useEditorStore.getState();
let bridge: FakeBridge;
/** Updater calls waiting for the test to answer them, by command. */
let waiting: Map<string, Deferred[]>;
/** Commands that fail at once with the given text. */
let failing: Map<string, string>;

function calls(cmd: string) {
  return bridge.calls.filter((call) => call.cmd === cmd);
}

async function settle() {
  await act(async () => {
    for (let turn = 0; turn < 20; turn += 1) await Promise.resolve();
  });
}

/** Answers the oldest waiting call of `cmd`. */
async function answer(cmd: string, value: unknown) {
  const next = waiting.get(cmd)?.shift();
  if (!next) throw new Error(`no ${cmd} call is waiting`);
  await act(async () => (value instanceof Error ? next.reject(value) : next.resolve(value)));
  await settle();
}

async function emit(name: string, payload: unknown = null) {
  await act(async () => bridge.emit(name, payload));
  await settle();
}

async function advance(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
}

function card(): HTMLElement | null {
  return document.querySelector<HTMLElement>("[data-update-status]");
}

/** Mounts the notifier and lets its first automatic check find `found`. */
async function mountWithOffer(found: unknown = { version: "0.1.3" }) {
  render(<UpdateNotifier />);
  await advance(3000);
  await answer(CHECK, found);
}

beforeEach(() => {
  vi.useFakeTimers();
  useEditorStore.setState(initialEditor, true);
  waiting = new Map();
  failing = new Map();
  bridge = installFakeBridge((cmd) => {
    const failure = failing.get(cmd);
    if (failure !== undefined) throw new Error(failure);
    if (cmd !== CHECK && cmd !== INSTALL) return null;
    return new Promise((resolve, reject) => {
      waiting.set(cmd, [...(waiting.get(cmd) ?? []), { resolve, reject }]);
    });
  });
});

afterEach(() => {
  bridge.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("UpdateNotifier checks", () => {
  it("checks once 3 s after mount and ignores the menu while a check or a download runs", async () => {
    render(<UpdateNotifier />);
    await advance(2999);
    expect(calls(CHECK)).toHaveLength(0);
    await advance(1);
    expect(calls(CHECK)).toHaveLength(1);

    await emit("menu:check-updates");
    expect(calls(CHECK)).toHaveLength(1);
    await answer(CHECK, { version: "0.1.3" });
    expect(card()?.textContent).toContain("A new version of Vorlith is available (0.1.3)");

    fireEvent.click(screen.getByRole("button", { name: "Downloading update..." }));
    await settle();
    expect(calls(INSTALL)).toHaveLength(1);
    await emit("menu:check-updates");
    expect(calls(CHECK)).toHaveLength(1);
    expect(card()?.dataset.updateStatus).toBe("downloading");
  });

  it("shows the latest-version notice for 4 s after a manual check only", async () => {
    render(<UpdateNotifier />);
    await advance(3000);
    await answer(CHECK, null);
    expect(card()).toBeNull();

    await emit("menu:check-updates");
    await answer(CHECK, null);
    expect(card()?.textContent).toBe("You're on the latest version");
    await advance(3999);
    expect(card()).not.toBeNull();
    await advance(1);
    expect(card()).toBeNull();
  });

  it("keeps an automatic failure to a warning and shows a manual one in the writer's words", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    render(<UpdateNotifier />);
    await advance(3000);
    await answer(CHECK, new Error("could not resolve host"));
    expect(card()).toBeNull();
    expect(warn).toHaveBeenCalledWith("Update check failed:", expect.any(Error));

    await emit("menu:check-updates");
    await answer(CHECK, new Error("could not resolve host"));
    expect(card()?.textContent).toContain(
      "Update failed: Vorlith couldn't reach the update server. Check your internet connection and try again.",
    );
    expect(card()?.textContent).not.toContain("resolve host");
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(card()).toBeNull();
  });

  it("offers a dismissed update again at the next check", async () => {
    await mountWithOffer();
    fireEvent.click(screen.getByRole("button", { name: "Later" }));
    expect(card()).toBeNull();
    await emit("menu:check-updates");
    await answer(CHECK, { version: "0.1.3" });
    expect(card()?.dataset.updateStatus).toBe("available");
  });
});

describe("UpdateNotifier download", () => {
  it("turns progress events into a percentage only when the length is known", () => {
    const cases: { events: UpdateProgress[]; expected: number[] }[] = [
      {
        events: [
          { event: "Started", data: { contentLength: 1000 } },
          { event: "Progress", data: { chunkLength: 333 } },
          { event: "Progress", data: { chunkLength: 2 } },
          { event: "Progress", data: { chunkLength: 900 } },
          { event: "Finished" },
        ],
        expected: [33, 34, 100, 100],
      },
      {
        events: [
          { event: "Started", data: {} },
          { event: "Progress", data: { chunkLength: 500 } },
          { event: "Finished" },
        ],
        expected: [100],
      },
    ];
    for (const { events, expected } of cases) {
      const seen: number[] = [];
      const count = progressCounter((percent) => seen.push(percent));
      events.forEach(count);
      expect(seen).toEqual(expected);
    }
  });

  it("shows no moving bar for a download without a length until it finishes, then offers the restart", async () => {
    await mountWithOffer();
    fireEvent.click(screen.getByRole("button", { name: "Downloading update..." }));
    await settle();
    const bar = () => document.querySelector<HTMLElement>("[data-update-progress]");
    expect(card()?.textContent).toContain("Downloading update...");
    await emit("updater://progress", { event: "Started", data: {} });
    await emit("updater://progress", { event: "Progress", data: { chunkLength: 4096 } });
    expect(bar()?.style.width).toBe("0%");
    await emit("updater://progress", { event: "Finished" });
    expect(bar()?.style.width).toBe("100%");

    await answer(INSTALL, null);
    expect(card()?.textContent).toContain("Update ready. Restart to apply.");
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(card()?.dataset.updateStatus).toBe("ready");
    fireEvent.click(screen.getByRole("button", { name: "Later" }));
    expect(card()).toBeNull();
  });

  it("shows an install failure in the card", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    await mountWithOffer();
    fireEvent.click(screen.getByRole("button", { name: "Downloading update..." }));
    await settle();
    await answer(INSTALL, new Error("the update's signature does not match the downloaded file"));
    expect(card()?.textContent).toContain(
      "Update failed: the update's signature does not match the downloaded file",
    );
    expect(card()?.querySelector(".text-red-600")).not.toBeNull();
    expect(error).toHaveBeenCalledWith("Update install failed:", expect.any(Error));
  });
});

describe("UpdateNotifier restart", () => {
  async function readyWithEdit() {
    const editor = useEditorStore.getState();
    editor.setLoadedContent("# One\n\n", "c1");
    editor.setSaveTarget({ id: "c1", projectPath: "/books/novel", isScene: false });
    editor.setContent("# One\n\nAn edit\n\n");
    await mountWithOffer();
    fireEvent.click(screen.getByRole("button", { name: "Downloading update..." }));
    await settle();
    await answer(INSTALL, null);
  }

  it("saves the pending edit before it restarts", async () => {
    await readyWithEdit();
    fireEvent.click(screen.getByRole("button", { name: "Restart now" }));
    await settle();
    const order = bridge.calls
      .map((call) => call.cmd)
      .filter((cmd) => cmd === "save_chapter_content" || cmd === RESTART);
    expect(order).toEqual(["save_chapter_content", RESTART]);
    expect(calls("save_chapter_content")[0]?.args.content).toBe("# One\n\nAn edit\n\n");
  });

  it("keeps running when the save or the restart fails", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    failing.set("save_chapter_content", "disk full");
    await readyWithEdit();
    fireEvent.click(screen.getByRole("button", { name: "Restart now" }));
    await settle();
    expect(calls(RESTART)).toHaveLength(0);
    expect(error).toHaveBeenCalledWith("Relaunch failed:", expect.any(Error));

    failing.delete("save_chapter_content");
    failing.set(RESTART, "this host cannot restart the program");
    fireEvent.click(screen.getByRole("button", { name: "Restart now" }));
    await settle();
    expect(calls(RESTART)).toHaveLength(1);
    expect(error).toHaveBeenLastCalledWith("Relaunch failed:", expect.any(Error));
    expect(card()?.dataset.updateStatus).toBe("ready");
  });
});
