// SPDX-License-Identifier: MIT
// Paste ahead of the framework's own handling: clipboard HTML arrives as text with bold, italic and
// underline only, plain text with LF line ends; Ctrl or Cmd+Shift+V pastes the clipboard's plain text.

import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import { mergeRegister } from "@lexical/utils";
import {
  $createTextNode,
  $getSelection,
  $isRangeSelection,
  COMMAND_PRIORITY_HIGH,
  KEY_DOWN_COMMAND,
  PASTE_COMMAND,
  type LexicalEditor,
  type TextNode,
} from "lexical";
import { useEffect } from "react";

import { htmlPasteRuns, plainPasteRuns, type PasteRun } from "./pasteText";

function $runNode(run: PasteRun): TextNode {
  const node = $createTextNode(run.text);
  if (run.bold) node.toggleFormat("bold");
  if (run.italic) node.toggleFormat("italic");
  if (run.underline) node.toggleFormat("underline");
  return node;
}

/** Inserts the runs at the selection; newlines stay inside the runs. Answers whether it inserted. */
export function $insertPasteRuns(runs: PasteRun[]): boolean {
  const selection = $getSelection();
  if (!$isRangeSelection(selection) || runs.length === 0) return false;
  selection.insertNodes(runs.map($runNode));
  return true;
}

/** The runs a clipboard gives: its HTML when that shows text, else its plain text. */
export function clipboardRuns(data: Pick<DataTransfer, "getData">): PasteRun[] {
  const html = data.getData("text/html");
  const runs = html.trim() === "" ? [] : htmlPasteRuns(html);
  return runs.length > 0 ? runs : plainPasteRuns(data.getData("text/plain"));
}

type KeyInput = Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "shiftKey">;

export function isPlainPasteKey(event: KeyInput): boolean {
  return (event.ctrlKey || event.metaKey) && event.shiftKey && event.key.toLowerCase() === "v";
}

async function pastePlainText(editor: LexicalEditor): Promise<void> {
  let text: string;
  try {
    text = await navigator.clipboard.readText();
  } catch {
    return;
  }
  editor.update(() => void $insertPasteRuns(plainPasteRuns(text)));
}

export function PastePlugin() {
  const [editor] = useLexicalComposerContext();
  useEffect(
    () =>
      mergeRegister(
        editor.registerCommand(
          PASTE_COMMAND,
          (event) => {
            const data = "clipboardData" in event ? event.clipboardData : null;
            const runs = data ? clipboardRuns(data) : [];
            if (runs.length === 0) return false;
            event.preventDefault();
            editor.update(() => void $insertPasteRuns(runs));
            return true;
          },
          COMMAND_PRIORITY_HIGH,
        ),
        editor.registerCommand(
          KEY_DOWN_COMMAND,
          (event) => {
            if (!isPlainPasteKey(event)) return false;
            event.preventDefault();
            void pastePlainText(editor);
            return true;
          },
          COMMAND_PRIORITY_HIGH,
        ),
      ),
    [editor],
  );
  return null;
}
