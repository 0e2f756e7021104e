// SPDX-License-Identifier: MIT
// Documents and the exact stored text the editor writes for each, with what reading that text gives
// back when it is not the same document. Shared by the round-trip test and the native cross-check.

import type { LexicalNode } from "lexical";

import {
  $aligned,
  $br,
  $bullets,
  $code,
  $comment,
  $h,
  $item,
  $link,
  $nested,
  $note,
  $numbers,
  $p,
  $quote,
  $run,
  $sceneBreak,
} from "./documents";

export interface RoundTripCase {
  name: string;
  document: () => LexicalNode[];
  stored: string;
  /** The document read back from `stored`, when it differs from `document`. */
  readsBack?: () => LexicalNode[];
  /** True where the native reader keeps the written blocks apart that the editor joins on reading. */
  nativeReadsWritten?: boolean;
}

const NBSP = "\u00a0";

export const ROUND_TRIP_CASES: RoundTripCase[] = [
  { name: "an empty document", document: () => [$p()], stored: "\n" },
  { name: "two paragraphs", document: () => [$p("A"), $p("B")], stored: "A\n\nB\n\n" },
  {
    name: "paragraphs that would read as markers are escaped",
    document: () => [$p("1. One"), $p("- dash"), $p("+ plus"), $p("> quote"), $p("## hashes"), $p("* star")],
    stored: "1\\. One\n\n\\- dash\n\n\\+ plus\n\n\\> quote\n\n\\## hashes\n\n\\* star\n\n",
  },
  {
    name: "a backslash typed before a paragraph marker is kept",
    document: () => [$p("\\- dash"), $p("\\## hashes"), $p("1\\. one"), $aligned("center", "\\> q")],
    stored: "\\\\- dash\n\n\\\\## hashes\n\n1\\\\. one\n\n[[align:center]]\\\\> q\n\n",
  },
  {
    name: "a typed note prefix is left alone and reads as a note",
    document: () => [$p("📝 call Anna")],
    stored: "📝 call Anna\n\n",
    readsBack: () => [$note("call Anna")],
  },
  {
    name: "a paragraph of three dashes reads as a scene break",
    document: () => [$p("---")],
    stored: "---\n\n",
    readsBack: () => [$sceneBreak()],
  },
  {
    name: "line breaks inside and at the end of a paragraph",
    document: () => [$p("a", $br(), "b"), $p("a", $br())],
    stored: `a  \nb\n\na  \n${NBSP}\n\n`,
  },
  {
    name: "a break at the start and two in a row",
    document: () => [$p($br(), "a", $br(), $br(), "b")],
    stored: `${NBSP}  \na  \n${NBSP}  \nb\n\n`,
  },
  {
    name: "empty paragraphs between two paragraphs",
    document: () => [$p("A"), $p(), $p(), $p("B")],
    stored: "A\n\n\n\nB\n\n",
  },
  {
    name: "empty paragraphs at the end are dropped, one fewer at the start",
    document: () => [$p(), $p(), $p("A"), $p(), $p()],
    stored: "\n\nA\n\n\n\n",
    readsBack: () => [$p(), $p("A")],
  },
  {
    name: "two quotes in a row become one quote with a break",
    document: () => [$quote("one"), $quote("two")],
    stored: "> one\n\n> two\n\n",
    readsBack: () => [$quote("one", $br(), "two")],
    nativeReadsWritten: true,
  },
  {
    name: "two bullet lists in a row become one list",
    document: () => [$bullets($item("a")), $bullets($item("b"))],
    stored: "- a\n\n- b\n\n",
    readsBack: () => [$bullets($item("a"), $item("b"))],
  },
  {
    name: "trailing spaces are lost, a lone no-break space reads empty",
    document: () => [$p("a  "), $p(NBSP)],
    stored: `a  \n\n${NBSP}\n\n`,
    readsBack: () => [$p("a"), $p()],
  },
  {
    name: "heading alignment is not written",
    document: () => [$h(2, "Title").setFormat("center")],
    stored: "## Title\n\n",
    readsBack: () => [$h(2, "Title")],
  },
  {
    name: "typed underline, highlight, comment and link forms are not escaped",
    document: () => [$p("a ++u++ b"), $p("==h=="), $p("[[c:7]]x[[/c]]"), $p("[site](https://x.org)")],
    stored: "a ++u++ b\n\n==h==\n\n[[c:7]]x[[/c]]\n\n[site](https://x.org)\n\n",
    readsBack: () => [
      $p("a ", $run("u", "underline"), " b"),
      $p($run("h", "highlight")),
      $p($comment("7", "x")),
      $p($link("https://x.org", null, "site")),
    ],
  },
  {
    name: "a typed alignment prefix reads back centred",
    document: () => [$p("[[align:center]]Centred")],
    stored: "[[align:center]]Centred\n\n",
    readsBack: () => [$aligned("center", "Centred")],
  },
  {
    name: "a lone hash is written as its reference, kept from reading as a scene break",
    document: () => [$p("#"), $p(" # ")],
    stored: "&#35;\n\n &#35; \n\n",
  },
  {
    name: "a bold run ending in a space leaves the space outside its markers",
    document: () => [$p($run("word ", "bold"), "next")],
    stored: "**word** next\n\n",
    readsBack: () => [$p($run("word", "bold"), " next")],
  },
  {
    name: "a typed character reference reads as its character",
    document: () => [$p("x &#65; y")],
    stored: "x &#65; y\n\n",
    readsBack: () => [$p("x A y")],
  },
  {
    name: "asterisks, underscores, backquotes, tildes and backslashes are escaped",
    document: () => [$p("2*3 snake_case `tick` ~x~ C:\\dir")],
    stored: "2\\*3 snake\\_case \\`tick\\` \\~x\\~ C:\\\\dir\n\n",
  },
  {
    name: "every format and its marker order",
    document: () => [
      $p(
        $run("b", "bold"),
        " ",
        $run("i", "italic"),
        " ",
        $run("u", "underline"),
        " ",
        $run("s", "strikethrough"),
        " ",
        $run("h", "highlight"),
        " ",
        $run("c", "code"),
        " ",
        $run("all", "bold", "italic", "underline", "strikethrough", "highlight", "code"),
      ),
    ],
    stored: "**b** *i* ++u++ ~~s~~ ==h== `c` **==*~~++`all`++~~*==**\n\n",
  },
  {
    name: "a format that continues into the next run stays open",
    document: () => [$p($run("bold", "bold"), $run("both", "bold", "underline"), " plain")],
    stored: "**bold++both++** plain\n\n",
  },
  {
    name: "formatted runs give their edge whitespace to the plain text around them",
    document: () => [$p("a", $run(" b ", "italic"), "c", $run("\tcode ", "code"), $run(" ", "bold"))],
    stored: "a *b* c\t`code`  \n\n",
    readsBack: () => [$p("a ", $run("b", "italic"), " c\t", $run("code", "code"))],
  },
  {
    name: "typed whitespace references stay references next to markers",
    document: () => [$p("x&#32;", $run("y", "bold"), "&#9;z")],
    stored: "x&#32;**y**&#9;z\n\n",
    readsBack: () => [$p("x ", $run("y", "bold"), "\tz")],
  },
  {
    name: "headings of every level",
    document: () => [1, 2, 3, 4, 5, 6].map((level) => $h(level, `H${level}`)),
    stored: "# H1\n\n## H2\n\n### H3\n\n#### H4\n\n##### H5\n\n###### H6\n\n",
  },
  {
    name: "a quote with a line break",
    document: () => [$quote("first", $br(), "second")],
    stored: "> first  \nsecond\n\n",
  },
  {
    name: "a numbered list keeps its start and nested items their depth",
    document: () => [
      $numbers(3, $item("three"), $item("four")),
      $bullets($item("top"), $nested($bullets($item("deep")))),
    ],
    stored: "3. three\n\n4. four\n\n- top\n\n    - deep\n\n",
  },
  {
    name: "a code block with its language, lines unescaped",
    document: () => [$code("js", "let a = b * c;\nrun()")],
    stored: "```js\n\nlet a = b * c;\n\nrun()\n\n```\n\n",
  },
  {
    name: "a link with a title and a bold word in it",
    document: () => [$p("see ", $link("https://x.org/a", "The site", "the ", $run("page", "bold")))],
    stored: 'see [the **page**](https://x.org/a "The site")\n\n',
  },
  {
    name: "a comment marker around formatted text",
    document: () => [$p("a ", $comment("comment-17", "kept ", $run("bold", "bold")), " b")],
    stored: "a [[c:comment-17]]kept **bold**[[/c]] b\n\n",
  },
  {
    name: "scene breaks and notes",
    document: () => [$p("before"), $sceneBreak(), $note("fix\n  the  ending"), $p("after")],
    stored: "before\n\n---\n\n📝 fix the  ending\n\nafter\n\n",
    readsBack: () => [$p("before"), $sceneBreak(), $note("fix the  ending"), $p("after")],
  },
  {
    name: "aligned paragraphs are written with their prefix and the paragraph escape",
    document: () => [$aligned("center", "- a"), $aligned("right", "1. r"), $aligned("justify", "j")],
    stored: "[[align:center]]\\- a\n\n[[align:right]]1\\. r\n\n[[align:justify]]j\n\n",
  },
];

/** Stored texts that the editor does not write but must read as if the extra characters were absent. */
export const READING_CASES: { name: string; stored: string; document: () => LexicalNode[] }[] = [
  {
    name: "CR LF endings, control characters and trailing blank lines",
    stored: "A\r\n\r\nB\u0007\u0000\r\rC  \r\nD\n\n\n\n",
    document: () => [$p("A"), $p("B"), $p("C", $br(), "D")],
  },
  {
    name: "underscore and star forms of bold and italic",
    stored: "__bold__ _it_ ___both___ snake_case_name\n\n",
    document: () => [
      $p(
        $run("bold", "bold"),
        " ",
        $run("it", "italic"),
        " ",
        $run("both", "bold", "italic"),
        " snake_case_name",
      ),
    ],
  },
  {
    name: "other scene-break spellings and bullet signs",
    stored: "***\n\n* * *\n\n* star item\n\n+ plus item\n\n\t- tabbed\n\n",
    document: () => [
      $sceneBreak(),
      $sceneBreak(),
      $bullets($item("star item"), $item("plus item"), $nested($bullets($item("tabbed")))),
    ],
  },
];
