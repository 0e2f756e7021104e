// SPDX-License-Identifier: MIT
// The checking marks as the writer sees them: the stretches of text the page highlights for each kind of
// finding ("spelling", "grammar", "style"), where they are drawn, and a right click on one.

/** The texts marked as `kind`, in the order the page holds them. */
export function markedTexts(page, kind) {
  return page.evaluate((name) => [...(CSS.highlights.get(name) ?? [])].map((range) => range.toString()), kind);
}

/** Waits until some mark of `kind` covers exactly `text`. */
export async function waitForMark(page, kind, text, timeout = 10000) {
  await page.waitForFunction(
    ({ name, word }) => [...(CSS.highlights.get(name) ?? [])].some((range) => range.toString() === word),
    { name: kind, word: text },
    { timeout },
  );
}

/** The middle of the first mark of `kind` on `text`, in page coordinates. */
export async function markCentre(page, kind, text) {
  const box = await page.evaluate(
    ({ name, word }) => {
      const range = [...(CSS.highlights.get(name) ?? [])].find((candidate) => candidate.toString() === word);
      const rect = range?.getClientRects()[0];
      return rect ? { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 } : null;
    },
    { name: kind, word: text },
  );
  if (!box) throw new Error(`no ${kind} mark on "${text}"`);
  return box;
}

/** Right-clicks the mark of `kind` on `text`, as the writer would. */
export async function rightClickMark(page, kind, text) {
  const { x, y } = await markCentre(page, kind, text);
  await page.mouse.click(x, y, { button: "right" });
}
