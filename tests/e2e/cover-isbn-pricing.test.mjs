// SPDX-License-Identifier: MIT
// The publishing tab's cover designer, ISBN manager and pricing calculator against the real native side and
// a fake maker's service, signed in as an administrator: an uploaded JPEG stored as a real PNG, a painted
// cover with the chosen model stored over an upload and a later upload stored over the painting, the ISBN
// register kept in the project's "isbns.json", the agency's shop opened through the opener, and the
// calculator's figures as the writer types.

import assert from "node:assert/strict";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import { coverModels, coverRoutes, PAINTED_COVER } from "./fakes/cover.mjs";
import * as workspace from "./workspace.mjs";

const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

let service;
let covers;
let devhost;
let browser;
let context;
let page;
let project;
/** Every message and question box the page showed, in order. */
const messages = [];
/** The answer the next question boxes get. */
let confirmAnswer = true;

const coversDir = () => join(project.path, ".manuscript", "covers");
const isbnFile = () => join(project.path, ".manuscript", "isbns.json");
const storedIsbns = () => (existsSync(isbnFile()) ? JSON.parse(readFileSync(isbnFile(), "utf8")) : []);
const demo = (id) => page.locator(`[data-demo-id=${id}]`);
const designer = () => page.getByTestId("cover-designer");
const previewSource = () => designer().getByRole("img", { name: "Cover Preview" }).getAttribute("src");

async function nextMessage(seen) {
  await workspace.waitUntil(() => messages.length > seen, 20000);
  return messages[seen];
}

/** Presses `button` and answers the text of the box it shows. */
async function messageAfter(press) {
  const seen = messages.length;
  await press();
  return nextMessage(seen);
}

async function openTool(id) {
  await page.locator("[data-testid=sidebar] button[data-tab=publishing]").click();
  await page.locator(`[data-testid=sidebar] button[data-tool-id=${id}]`).click();
  await page.waitForSelector(`[data-testid=publishing-view][data-publishing-tool=${id}]`);
}

/** A small JPEG of one `colour`, made by the browser's own encoder. */
async function jpegFile(colour = "#3366aa") {
  const base64 = await page.evaluate((fill) => {
    const canvas = document.createElement("canvas");
    canvas.width = 6;
    canvas.height = 9;
    const context2d = canvas.getContext("2d");
    context2d.fillStyle = fill;
    context2d.fillRect(0, 0, 6, 9);
    return canvas.toDataURL("image/jpeg").split(",")[1];
  }, colour);
  return { name: "harbour.jpg", mimeType: "image/jpeg", buffer: Buffer.from(base64, "base64") };
}

before(async () => {
  service = await startFakeService({ ...account.user, isAdmin: true });
  const routes = coverRoutes();
  covers = routes.covers;
  service.use(routes.handle);
  devhost = await startDevhost({ BACKEND_URL: service.url });
  browser = await launchChromium();
  context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await routeServiceTo(context, service, devhost.origin);
  await workspace.answerDocumentsFolder(context, devhost);
  await context.addInitScript(() => window.localStorage.setItem("vorlith-tour-completed", "true"));
  page = await context.newPage();
  page.on("dialog", (dialog) => {
    messages.push(dialog.message());
    void (dialog.type() === "confirm" && !confirmAnswer ? dialog.dismiss() : dialog.accept());
  });
  await workspace.signIn(page, devhost, account);
  await workspace.createProject(page, "Salt Road");
  project = await workspace.currentProject(page);
});

after(async () => {
  await context?.close();
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  workspace.forgetStoredCredentials();
});

describe("the cover designer", () => {
  test("an uploaded JPEG is previewed and stored as a PNG with its description", async () => {
    await openTool("cover-designer");
    assert.equal(await demo("cover-book-title").inputValue(), "Salt Road");
    await demo("cover-author").fill("Mara Quill");
    await page.getByTestId("cover-upload").setInputFiles(await jpegFile());
    await workspace.waitUntil(async () => (await previewSource())?.startsWith("data:image/png;base64,"));
    assert.equal(await page.locator("[data-overlay=author]").textContent(), "Mara Quill");
    assert.equal(await page.locator("[data-overlay=subtitle]").count(), 0);

    const saved = await messageAfter(() => page.getByRole("button", { name: "Save Cover" }).click());
    const path = join(coversDir(), "cover_paperback.png");
    assert.equal(saved, `Cover saved to: ${path}`);
    assert.deepEqual(readFileSync(path).subarray(0, 8), PNG_SIGNATURE);
    const description = JSON.parse(readFileSync(join(coversDir(), "cover_paperback.json"), "utf8"));
    assert.equal(description.title, "Salt Road");
    assert.equal(description.author, "Mara Quill");
    assert.ok(readdirSync(coversDir()).some((file) => /^cover_paperback_\d{8}_\d{6}\.png$/.test(file)));
  });

  test("a painted jacket uses the administrator's chosen model and is stored over the upload", async () => {
    const choice = page.getByLabel("Image Model");
    await choice.waitFor();
    assert.deepEqual(await choice.locator("option").allTextContents(), ["Cover Alpha (Fake)", "Cover Beta"]);
    await choice.selectOption(coverModels[1].id);
    await page.getByRole("button", { name: "Hardcover Jacket" }).click();
    await demo("cover-prompt").fill("A lighthouse in fog");
    await demo("cover-generate").click();
    const painted = `data:image/png;base64,${PAINTED_COVER.toString("base64")}`;
    await workspace.waitUntil(async () => (await previewSource()) === painted, 20000);
    const [request] = covers.requests;
    assert.equal(request.model, coverModels[1].id);
    assert.equal(request.size, "1792x1024");
    assert.match(request.prompt, /A lighthouse in fog/);
    assert.equal(await page.getByTestId("jacket-guides").textContent(), "Back CoverSpineFront Cover");

    const saved = await messageAfter(() => page.getByRole("button", { name: "Save Cover" }).click());
    assert.equal(saved, `Cover saved to: ${join(coversDir(), "cover_hardcover.png")}`);
    assert.deepEqual(readFileSync(join(coversDir(), "cover_hardcover.png")), PAINTED_COVER);
  });

  test("an upload after a painting replaces it in the preview and in the stored cover", async () => {
    const painted = await previewSource();
    await page.getByTestId("cover-upload").setInputFiles(await jpegFile("#aa3322"));
    await workspace.waitUntil(async () => (await previewSource()) !== painted);
    const uploaded = await previewSource();
    assert.ok(uploaded.startsWith("data:image/png;base64,"), uploaded.slice(0, 40));

    await messageAfter(() => page.getByRole("button", { name: "Save Cover" }).click());
    const stored = readFileSync(join(coversDir(), "cover_hardcover.png"));
    assert.notDeepEqual(stored, PAINTED_COVER);
    assert.equal(`data:image/png;base64,${stored.toString("base64")}`, uploaded);
  });

  test("a refused painting tells the writer and leaves the busy state", async () => {
    covers.failNext = 1;
    covers.failure = { status: 500, body: { error: "Internal server error" } };
    const alert = await messageAfter(() => demo("cover-generate").click());
    assert.equal(alert, "Server error, please try again later");
    await workspace.waitUntil(async () => (await demo("cover-generate").textContent()) === "Generate Cover");
  });
});

describe("the ISBN manager", () => {
  const number = () => page.getByPlaceholder("978-0-00-000000-0");
  const row = () => page.getByTestId("isbn-list").locator("li").first();

  test("an ISBN with leading blanks is stored as typed, then assigned with a local date", async () => {
    await openTool("isbn");
    await page.getByText("No ISBNs added yet. Add your first ISBN above.").waitFor();
    await number().fill("  978-0-00-0001");
    await page.getByRole("combobox").selectOption("large-print");
    await page.getByPlaceholder(/Purchased from Bowker/).fill("First edition");
    await page.getByRole("button", { name: "Add ISBN" }).click();
    await row().waitFor();
    const [stored] = storedIsbns();
    assert.equal(stored.isbn, "  978-0-00-0001");
    assert.equal(stored.format, "large-print");
    assert.equal(stored.status, "available");
    assert.equal(await number().inputValue(), "");
    assert.match(await row().locator("[data-field=status]").getAttribute("class"), /blue/);

    await row().getByRole("button", { name: "Assigned to Project" }).click();
    await workspace.waitUntil(async () => (await row().locator("[data-field=status]").textContent()) === "assigned");
    assert.match(await row().locator("[data-field=status]").getAttribute("class"), /green/);
    assert.equal(await row().getByRole("button", { name: "Assigned to Project" }).count(), 0);
    const [assigned] = storedIsbns();
    const local = await page.evaluate((time) => new Date(time).toLocaleDateString(), assigned.assigned_date);
    assert.equal(await row().locator("[data-field=assigned]").textContent(), `Assigned: ${local}`);
  });

  test("deleting asks first, and only a yes removes the entry from the file", async () => {
    confirmAnswer = false;
    assert.equal(
      await messageAfter(() => row().getByRole("button", { name: "Delete ISBN" }).click()),
      "Are you sure you want to delete this ISBN?",
    );
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(storedIsbns().length, 1);
    confirmAnswer = true;
    await row().getByRole("button", { name: "Delete ISBN" }).click();
    await page.getByText("No ISBNs added yet. Add your first ISBN above.").waitFor();
    assert.deepEqual(storedIsbns(), []);
  });

  test("the shop button hands the agency's address to the opener", async () => {
    await page.getByRole("button", { name: "Purchase ISBNs from Bowker" }).click();
    await workspace.waitUntil(async () => (await devhost.openedUrls()).includes("https://www.myidentifiers.com/"));
  });
});

describe("the pricing calculator", () => {
  const figure = (name) => page.locator(`[data-figure=${name}]`).textContent();

  test("shows the default figures and recomputes them as the writer types", async () => {
    await openTool("pricing");
    assert.equal(await figure("paperback-cost"), "$4.45");
    assert.equal(await figure("earnings-10"), "$42.33");
    assert.equal(await figure("platform-kobo"), "$3.49 per sale");
    await page.getByRole("combobox").nth(1).selectOption("color");
    assert.equal(await figure("paperback-royalty"), "$-3.52");
    await demo("pricing-ebook-price").fill("10.00");
    assert.equal(await figure("ebook-rate"), "35%");
    assert.equal(await figure("ebook-royalty"), "$3.35");
    await demo("pricing-page-count").fill("");
    assert.equal(await figure("hardcover-cost"), "$3.65");
  });

  test("opens with the defaults again after another tool was shown", async () => {
    await openTool("isbn");
    await openTool("pricing");
    assert.equal(await demo("pricing-page-count").inputValue(), "300");
    assert.equal(await figure("ebook-royalty"), "$3.34");
  });
});
