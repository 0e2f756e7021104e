// SPDX-License-Identifier: MIT
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { installFakeBridge, type FakeBridge } from "../../tests/helpers/fakeBridge";
import { downloadToFile, WRITE_PIECE_BYTES } from "./fileDownload";

let bridge: FakeBridge;
let picked: string | null;
const bytes = Uint8Array.from({ length: WRITE_PIECE_BYTES + 5 }, (_, index) => index % 251);

beforeEach(() => {
  picked = "/home/writer/Documents/book.mp3";
  bridge = installFakeBridge((cmd) => {
    if (cmd === "plugin:path|resolve_directory") return "/home/writer/Documents";
    if (cmd === "plugin:dialog|save") return picked;
    if (cmd === "plugin:fs|open") return 7;
    if (cmd === "plugin:fs|write") return 0;
    if (cmd === "plugin:resources|close") return null;
    throw new Error(`unexpected ${cmd}`);
  });
  vi.stubGlobal(
    "fetch",
    vi.fn(() => Promise.resolve(new Response(bytes))),
  );
});

afterEach(() => {
  bridge.uninstall();
  vi.unstubAllGlobals();
});

describe("downloadToFile in the desktop window", () => {
  it("asks in Documents and writes the fetched bytes in pieces through one handle", async () => {
    await expect(downloadToFile("https://audio/book.mp3", "audiobook.mp3")).resolves.toBe("saved");
    const save = bridge.calls.find((call) => call.cmd === "plugin:dialog|save");
    expect(save?.args.options).toMatchObject({ defaultPath: "/home/writer/Documents/audiobook.mp3" });
    expect(bridge.calls.find((call) => call.cmd === "plugin:fs|open")?.args).toEqual({
      path: picked,
      options: { write: true, create: true, truncate: true },
    });
    const pieces = bridge.calls
      .filter((call) => call.cmd === "plugin:fs|write")
      .map((call) => call.args.data as number[]);
    expect(pieces.map((piece) => piece.length)).toEqual([WRITE_PIECE_BYTES, 5]);
    expect(Buffer.from(pieces.flat()).equals(Buffer.from(bytes))).toBe(true);
    expect(bridge.calls.at(-1)).toMatchObject({ cmd: "plugin:resources|close", args: { rid: 7 } });
  });

  it("writes nothing when the dialog is cancelled, and fails with the answer when the download does", async () => {
    picked = null;
    await expect(downloadToFile("https://audio/book.mp3", "audiobook.mp3")).resolves.toBe("cancelled");
    vi.stubGlobal(
      "fetch",
      vi.fn(() => Promise.resolve(new Response("gone", { status: 404, statusText: "Not Found" }))),
    );
    await expect(downloadToFile("https://audio/book.mp3", "audiobook.mp3")).rejects.toThrow(
      "Download failed: 404 Not Found",
    );
    expect(bridge.calls.filter((call) => call.cmd === "plugin:fs|open")).toEqual([]);
  });

  it("writes bytes the interface made without fetching them, filtered by their extension", async () => {
    picked = "/home/writer/Documents/Tidewater_Spanish.md";
    const book = "# Landfall\n\nTierra firme. ¡Olé!";
    await expect(downloadToFile(new TextEncoder().encode(book), "Tidewater_Spanish.md")).resolves.toBe(
      "saved",
    );
    expect(fetch).not.toHaveBeenCalled();
    const save = bridge.calls.find((call) => call.cmd === "plugin:dialog|save");
    expect(save?.args.options).toMatchObject({ filters: [{ name: "MD", extensions: ["md"] }] });
    const written = bridge.calls
      .filter((call) => call.cmd === "plugin:fs|write")
      .flatMap((call) => call.args.data as number[]);
    expect(Buffer.from(written).toString("utf8")).toBe(book);
  });
});
