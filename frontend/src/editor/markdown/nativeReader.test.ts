// SPDX-License-Identifier: MIT
// The stored texts the editor writes, read by the native text model: both sides must see the same blocks,
// styles and text; a style the native side keeps no flag for (strikethrough, highlight, code) reads plain.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";

import { documentShape, headlessEditor, setDocument, type Shape } from "../../../tests/helpers/documents";
import { ROUND_TRIP_CASES } from "../../../tests/helpers/roundTripCases";

// `make test` names the build folder it configured; there, and in CI, the reader must have been built.
const buildDir = process.env.VORLITH_BUILD_DIR ?? join(import.meta.dirname, "..", "..", "..", "..", "build");
const reader = join(buildDir, "vorlith-read-blocks");
const readerRequired = process.env.VORLITH_BUILD_DIR !== undefined || process.env.CI === "true";

interface NativeSpan {
  text: string;
  bold: boolean;
  italic: boolean;
  underline: boolean;
}

interface NativeBlock {
  kind: string;
  level?: number;
  align?: string;
  number?: number | null;
  spans?: NativeSpan[];
}

function addSpan(spans: NativeSpan[], span: NativeSpan): void {
  const last = spans.at(-1);
  const sameStyle =
    last && last.bold === span.bold && last.italic === span.italic && last.underline === span.underline;
  if (span.text === "") return;
  if (last && sameStyle && last.text !== "\n" && span.text !== "\n") {
    last.text += span.text;
  } else {
    spans.push({ ...span });
  }
}

function collectSpans(children: Shape[], spans: NativeSpan[]): NativeSpan[] {
  for (const child of children) {
    if (child.br) {
      addSpan(spans, { text: "\n", bold: false, italic: false, underline: false });
    } else if (typeof child.text === "string") {
      const formats = (child.formats as string[] | undefined) ?? [];
      addSpan(spans, {
        text: child.text,
        bold: formats.includes("bold"),
        italic: formats.includes("italic"),
        underline: formats.includes("underline"),
      });
    } else {
      collectSpans((child.children as Shape[] | undefined) ?? [], spans);
    }
  }
  return spans;
}

/** The editor's spans as the native reader gives them: no leading or trailing whitespace in the block. */
function blockSpans(shape: Shape): NativeSpan[] {
  const spans = collectSpans((shape.children as Shape[] | undefined) ?? [], []);
  const first = spans[0];
  if (first && first.text !== "\n") first.text = first.text.trimStart();
  const last = spans.at(-1);
  if (last && last.text !== "\n") last.text = last.text.trimEnd();
  return spans.filter((span) => span.text !== "");
}

/** A code block's lines as written, a line break between two lines. */
function codeSpans(code: Shape): NativeSpan[] {
  const text = ((code.children as Shape[] | undefined) ?? []).map((child) => child.text).join("");
  return text
    .split("\n")
    .flatMap((line, index) => [
      ...(index > 0 ? [{ text: "\n", bold: false, italic: false, underline: false }] : []),
      ...(line ? [{ text: line, bold: false, italic: false, underline: false }] : []),
    ]);
}

function listItems(list: Shape): NativeBlock[] {
  let position = 0;
  return (list.children as Shape[]).flatMap((item) => {
    const children = item.children as Shape[];
    if (children.length === 1 && children[0]?.type === "list") return listItems(children[0]);
    const number = list.listType === "number" ? (list.start as number) + position : null;
    position += 1;
    return [{ kind: "item", number, spans: blockSpans(item) }];
  });
}

/** What the native reader should make of the editor's document, block by block. */
function expectedBlocks(shapes: Shape[]): NativeBlock[] {
  return shapes.flatMap((shape): NativeBlock[] => {
    switch (shape.type) {
      case "heading":
        return [{ kind: "heading", level: Number(String(shape.tag).slice(1)), spans: blockSpans(shape) }];
      case "quote":
        return [{ kind: "quote", spans: blockSpans(shape) }];
      case "list":
        return listItems(shape);
      case "scene-break":
        return [{ kind: "scene-break" }];
      case "code":
        return [{ kind: "paragraph", align: "left", spans: codeSpans(shape) }];
      case "paragraph": {
        const spans = blockSpans(shape);
        const visible = spans.some((span) => span.text.trim() !== "");
        return visible ? [{ kind: "paragraph", align: (shape.align as string) ?? "left", spans }] : [];
      }
      default:
        return [];
    }
  });
}

const folder = mkdtempSync(join(tmpdir(), "vorlith-stored-"));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

describe("the native reader of the stored texts", () => {
  it.runIf(readerRequired || existsSync(reader))("reads every stored text as the editor does", () => {
    expect(existsSync(reader), `${reader} is missing`).toBe(true);
    const files = ROUND_TRIP_CASES.map((row, index) => {
      const file = join(folder, `case-${index}.md`);
      writeFileSync(file, row.stored, "utf8");
      return file;
    });
    const native = JSON.parse(execFileSync(reader, files, { encoding: "utf8" })) as NativeBlock[][];
    ROUND_TRIP_CASES.forEach((row, index) => {
      const editor = headlessEditor();
      setDocument(editor, row.nativeReadsWritten ? row.document : (row.readsBack ?? row.document));
      expect.soft(native[index], row.name).toEqual(expectedBlocks(documentShape(editor)));
    });
  });
});
