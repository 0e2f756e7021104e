// SPDX-License-Identifier: MIT
// Keystroke-to-paint latency of the editor in a 10,000-word chapter with spelling and grammar marks on and
// 500 findings marked (target: p99 ≤ 16 ms), beside the same measure in a one-paragraph chapter and in a
// bare contenteditable holding the same 10,000 words (the engine's own cost of typing in that text) of the
// same run, and the 60 fps frame budget; then the longest frame while a check after the typing pause draws
// the 500 marks afresh (target: one frame). A keystroke's latency runs from its keydown event's time stamp
// to the first task after the next frame's paint (a requestAnimationFrame callback, then a zero-delay timer).
// Figures are printed, never asserted. bench_typing measures the same in the desktop window's WebKitGTK.
//
// Runs against vorlith-devhost (VORLITH_DEVHOST, else build/vorlith-devhost) in headless Chromium.

import { launchChromium, startDevhost } from "../../tests/e2e/devhost.mjs";
import * as workspace from "../../tests/e2e/workspace.mjs";

const KEYS = 300;
const WARM_UP_KEYS = 30;
const WORDS = 10000;
const WORDS_PER_PARAGRAPH = 100;
/** Where each long paragraph holds a misspelling, and where the grammar finding "a apple" starts. */
const MISSPELT_AT = [30, 50, 70, 90];
const ARTICLE_AT = 40;

/**
 * A chapter of `words` words in paragraphs of 100, every paragraph with a bold and an italic run; a long
 * paragraph also holds four misspellings and one grammar finding.
 */
function chapterText(title, words) {
  const paragraphs = [];
  for (let start = 0; start < words; start += WORDS_PER_PARAGRAPH) {
    const count = Math.min(WORDS_PER_PARAGRAPH, words - start);
    const list = Array.from({ length: count }, (_, index) => `word${start + index}`);
    if (count > 20) {
      list[5] = `**${list[5]}**`;
      list[15] = `*${list[15]}*`;
    }
    if (count === WORDS_PER_PARAGRAPH) {
      for (const at of MISSPELT_AT) list[at] = "teh";
      list[ARTICLE_AT] = "a";
      list[ARTICLE_AT + 1] = "apple";
    }
    paragraphs.push(list.join(" "));
  }
  return `# ${title}\n\n${paragraphs.join("\n\n")}\n\n`;
}

/** Waits until the chapter's check has published `count` findings, which it marks at once. */
async function marksShown(page, count) {
  const toggle = page.getByTestId("problems-toggle");
  await workspace.waitUntil(async () => (await toggle.textContent()) === `Problems (${count})`, 60000);
}

/**
 * The longest frame, in ms, from the end of the typing until the check after the pause has drawn its marks
 * afresh (every range of the spelling highlight is new then).
 */
async function redrawFrame(page) {
  return page.evaluate(
    () =>
      new Promise((resolve) => {
        const before = new Set(CSS.highlights.get("spelling"));
        let last = performance.now();
        let longest = 0;
        const frame = (now) => {
          longest = Math.max(longest, now - last);
          last = now;
          const ranges = [...CSS.highlights.get("spelling")];
          if (ranges.length > 0 && ranges.every((range) => !before.has(range))) resolve(longest);
          else requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      }),
  );
}

/** The chapter's Markdown as the HTML of a bare contenteditable: headings, paragraphs, bold and italic. */
function bareHtml(markdown) {
  const inline = (text) =>
    text.replace(/\*\*(\S+)\*\*/g, "<strong>$1</strong>").replace(/\*(\S+)\*/g, "<em>$1</em>");
  const blocks = markdown
    .trim()
    .split("\n\n")
    .map((block) =>
      block.startsWith("# ") ? `<h1>${inline(block.slice(2))}</h1>` : `<p>${inline(block)}</p>`,
    );
  const style = "max-width: 65ch; margin: 2rem auto; font: 18px/1.8 serif; outline: none";
  return `<!doctype html><div contenteditable="true" style="${style}">${blocks.join("")}</div>`;
}

function percentile(sorted, share) {
  return sorted[Math.min(sorted.length - 1, Math.ceil(share * sorted.length) - 1)];
}

/**
 * Opens the chapter, waits for its `marks`, types at its end and answers the latencies after the warm-up,
 * sorted, and (with marks) the longest frame of their redrawing after the pause.
 */
async function typingLatencies(page, title, marks) {
  await page
    .locator("[data-chapter-id]", {
      has: page.locator(`[data-chapter-title]:text-is("${title}")`),
    })
    .locator("[data-chapter-title]")
    .click();
  await page.waitForFunction(
    (heading) => document.querySelector(".editor-input h1")?.textContent === heading,
    title,
  );
  if (marks > 0) await marksShown(page, marks);
  const sorted = await typedLatencies(page, ".editor-input p");
  const redraw = marks > 0 ? await redrawFrame(page) : null;
  return { sorted, redraw };
}

/** Types at the end of the last of `paragraphs` and answers the latencies after the warm-up, sorted. */
async function typedLatencies(page, paragraphs) {
  await page.locator(paragraphs).last().click();
  await page.keyboard.press("Control+End");
  await page.evaluate(() => {
    window.benchLatencies = [];
    window.addEventListener(
      "keydown",
      (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() =>
          setTimeout(() => window.benchLatencies.push(performance.now() - start), 0),
        );
      },
      { capture: true },
    );
  });
  const letters = "the quick brown fox jumps over the lazy dog ";
  for (let key = 0; key < KEYS; key += 1) {
    await page.keyboard.press(
      letters[key % letters.length] === " " ? "Space" : letters[key % letters.length],
    );
    await page.waitForFunction((count) => window.benchLatencies.length >= count, key + 1);
  }
  const latencies = await page.evaluate(() => window.benchLatencies);
  return latencies.slice(WARM_UP_KEYS).sort((a, b) => a - b);
}

/** The latencies of typing at the end of a bare contenteditable holding `markdown`'s text. */
async function bareLatencies(context, markdown) {
  const page = await context.newPage();
  await page.setContent(bareHtml(markdown));
  const sorted = await typedLatencies(page, "[contenteditable] p");
  await page.close();
  return sorted;
}

function report(label, sorted) {
  const figure = (share) => percentile(sorted, share).toFixed(1).padStart(6);
  console.log(`${label.padEnd(44)} p50 ${figure(0.5)} ms   p99 ${figure(0.99)} ms   max ${figure(1)} ms`);
}

const devhost = await startDevhost();
const browser = await launchChromium();
try {
  const context = await browser.newContext({
    viewport: { width: 1400, height: 900 },
  });
  await workspace.answerDocumentsFolder(context, devhost);
  const page = await context.newPage();
  page.on("dialog", (dialog) => void dialog.accept());
  await workspace.openAsGuest(page, devhost);
  await workspace.createProject(page, "Typing Bench");
  const project = await workspace.currentProject(page);
  for (const [title, words] of [
    ["Long", WORDS],
    ["Short", 12],
  ]) {
    await workspace.native(devhost, "create_chapter_with_content", {
      projectId: project.id,
      projectPath: project.path,
      title,
      content: chapterText(title, words),
      parentId: null,
    });
  }
  await workspace.openAsGuest(page, devhost);
  await page.getByRole("button", { name: "Resume Writing →" }).click();
  await page.waitForSelector("[data-chapter-title]");

  const findings = (WORDS / WORDS_PER_PARAGRAPH) * (MISSPELT_AT.length + 1);
  const long = await typingLatencies(page, "Long", findings);
  const short = await typingLatencies(page, "Short", 0);
  const bare = await bareLatencies(context, chapterText("Long", WORDS));
  console.log(
    `keystroke to paint, ${KEYS - WARM_UP_KEYS} keys each (headless Chromium, spelling and grammar marks on)`,
  );
  report(`typing in a ${WORDS.toLocaleString("en-US")}-word chapter, ${findings} marks`, long.sorted);
  report("reference: typing in a one-paragraph chapter", short.sorted);
  report(`reference: bare contenteditable, ${WORDS.toLocaleString("en-US")} words`, bare);
  console.log(
    `${"reference: 60 fps frame budget".padEnd(44)} ${(1000 / 60).toFixed(1)} ms   target: p99 ≤ 16 ms`,
  );
  const redrawn = `longest frame while ${findings} marks are redrawn`;
  console.log(`${redrawn.padEnd(44)} ${long.redraw.toFixed(1).padStart(6)} ms   target: one frame`);
  await context.close();
} finally {
  await browser.close();
  await devhost.stop();
}
