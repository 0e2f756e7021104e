// SPDX-License-Identifier: MIT
// Saving a file the service serves onto the writer's disk. In the desktop window a link's download would
// land unasked in ~/Downloads (and a cross-origin link's file name is ignored), so there the file is
// fetched, a save dialog opened in Documents asks where it goes, and it is written in pieces through an
// open file handle. In a plain browser the browser's own download takes it.

import { dialog, fs, hasBridge, path } from "@/bridge";

/** Bytes sent per write call (each travels as a JSON list of numbers). */
export const WRITE_PIECE_BYTES = 512 * 1024;

/** How a download ended: written where the writer chose, cancelled in the dialog, or left to the browser. */
export type DownloadOutcome = "saved" | "cancelled" | "browser";

async function fetchBytes(source: string | Uint8Array<ArrayBuffer>): Promise<Uint8Array> {
  if (typeof source !== "string") return source;
  const answer = await fetch(source);
  if (!answer.ok) throw new Error(`Download failed: ${answer.status} ${answer.statusText}`.trim());
  return new Uint8Array(await (await answer.blob()).arrayBuffer());
}

/** Writes `bytes` to `target` (replacing it) in pieces of `WRITE_PIECE_BYTES`. */
export async function writeInPieces(target: string, bytes: Uint8Array): Promise<void> {
  const rid = await fs.open(target, { write: true, create: true, truncate: true });
  try {
    for (let at = 0; at < bytes.length; at += WRITE_PIECE_BYTES) {
      await fs.write(rid, bytes.subarray(at, at + WRITE_PIECE_BYTES));
    }
  } finally {
    await fs.close(rid);
  }
}

async function suggestedPath(fileName: string): Promise<string> {
  try {
    const documents = await path.documentDir();
    return `${documents.replace(/\/+$/, "")}/${fileName}`;
  } catch {
    return fileName;
  }
}

/** Offers `source` to the browser as the download `fileName`. */
export function browserDownload(source: string | Uint8Array<ArrayBuffer>, fileName: string): void {
  const url = typeof source === "string" ? source : URL.createObjectURL(new Blob([source]));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.rel = "noopener";
  document.body.appendChild(link);
  link.click();
  link.remove();
  if (typeof source !== "string") window.setTimeout(() => URL.revokeObjectURL(url), 1000);
}

/**
 * Saves the file at `source` (an address, or the bytes themselves) as `fileName`: in the desktop
 * window where the save dialog says (the file is fetched before the dialog opens, so a failed download
 * asks nothing); in a browser as its download. The dialog's one filter is named `filterName`, else after
 * the file's ending.
 * Fails with the reason when the file cannot be fetched or written.
 */
export async function downloadToFile(
  source: string | Uint8Array<ArrayBuffer>,
  fileName: string,
  filterName?: string,
): Promise<DownloadOutcome> {
  if (!hasBridge()) {
    browserDownload(source, fileName);
    return "browser";
  }
  const bytes = await fetchBytes(source);
  const extension = fileName.includes(".") ? fileName.slice(fileName.lastIndexOf(".") + 1) : "";
  const target = await dialog.save({
    defaultPath: await suggestedPath(fileName),
    filters: extension
      ? [{ name: filterName ?? extension.toUpperCase(), extensions: [extension] }]
      : undefined,
  });
  if (!target) return "cancelled";
  await writeInPieces(target, bytes);
  return "saved";
}
