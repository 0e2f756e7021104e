// SPDX-License-Identifier: MIT
import { $getRoot, type LexicalNode } from "lexical";
import { describe, expect, it } from "vitest";

import { $p, $run, documentShape, headlessEditor, setDocument } from "../../../tests/helpers/documents";
import { ManuscriptMarkdown } from "../markdown/manuscriptMarkdown";
import { $insertPasteRuns, clipboardRuns, isPlainPasteKey } from "./PastePlugin";

const WEB_PAGE = `<html><head><title>Page title</title><style>p { color: red; }</style></head>
<body>
  <h1>The Harbour</h1>
  <script>alert("no")</script>
  <p>She <i>walked <b>slowly</b> down</i> to <u>the</u> <a href="https://example.com">quay</a>.</p>
  <ul><li>rope</li><li>tar</li></ul>
  <div>Line one<br>Line two</div>
  <table><tr><td>cell</td></tr></table><img src="x.png" alt="picture">
</body></html>`;

function clipboard(types: Record<string, string>) {
  return { getData: (type: string) => types[type] ?? "" };
}

/** The document after pasting `types` at the end of a paragraph holding "Start ". */
function pasted(types: Record<string, string>) {
  const editor = headlessEditor();
  setDocument(editor, () => [$p("Start ")]);
  editor.update(
    () => {
      $getRoot().selectEnd();
      expect($insertPasteRuns(clipboardRuns(clipboard(types)))).toBe(true);
    },
    { discrete: true },
  );
  return editor;
}

function shapeOf(build: () => LexicalNode[]) {
  const editor = headlessEditor();
  setDocument(editor, build);
  return documentShape(editor);
}

describe("pasting", () => {
  const cases: [string, Record<string, string>, () => LexicalNode[]][] = [
    [
      "a web page keeps its text with bold, italic and underline only",
      { "text/html": WEB_PAGE, "text/plain": "ignored" },
      () => [
        $p(
          "Start The Harbour\nShe ",
          $run("walked ", "italic"),
          $run("slowly", "italic", "bold"),
          $run(" down", "italic"),
          " to ",
          $run("the", "underline"),
          " quay.\nrope\ntar\nLine one\nLine two\ncell\n",
        ),
      ],
    ],
    [
      "curly quotes and the ellipsis arrive straightened from HTML",
      { "text/html": "<span>‘Wait’ “now”…</span>" },
      () => [$p("Start 'Wait' \"now\"...")],
    ],
    [
      "plain text has its line ends made LF and its quotes straightened",
      { "text/plain": "one\r\ntwo’s\rthree…" },
      () => [$p("Start one\ntwo's\nthree...")],
    ],
    [
      "HTML without text gives way to the plain text",
      { "text/html": "<p> </p><img src='x.png'>", "text/plain": "plain" },
      () => [$p("Start plain")],
    ],
  ];
  for (const [name, types, expected] of cases) {
    it(name, () => {
      expect(documentShape(pasted(types))).toEqual(shapeOf(expected));
    });
  }

  it("shows three pasted lines as one paragraph, and as three once the stored text is read again", () => {
    const editor = pasted({ "text/plain": "First line\nSecond line\nThird line" });
    expect(documentShape(editor)).toEqual(shapeOf(() => [$p("Start First line\nSecond line\nThird line")]));
    const stored = ManuscriptMarkdown.writeStoredText(editor);
    const reopened = headlessEditor();
    ManuscriptMarkdown.readStoredText(reopened, stored);
    expect(documentShape(reopened)).toEqual(
      shapeOf(() => [$p("Start First line"), $p("Second line"), $p("Third line")]),
    );
  });

  it("an empty clipboard inserts nothing", () => {
    expect(clipboardRuns(clipboard({}))).toEqual([]);
  });

  it.each([
    [{ key: "V", ctrlKey: true, metaKey: false, shiftKey: true }, true],
    [{ key: "v", ctrlKey: false, metaKey: true, shiftKey: true }, true],
    [{ key: "v", ctrlKey: true, metaKey: false, shiftKey: false }, false],
    [{ key: "V", ctrlKey: false, metaKey: false, shiftKey: true }, false],
  ])("%o asks for a plain paste: %s", (keys, plain) => {
    expect(isPlainPasteKey(keys)).toBe(plain);
  });
});
