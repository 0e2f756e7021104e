// SPDX-License-Identifier: MIT
// The query tab's letter builder and e-mail composer against the real native side: letters drafted by the
// (fake) AI service and kept in the project, a query sent over SMTP to a local TLS server with a file chosen
// from the project's exports attached or handed to the mail client, each recorded as a submission under the
// writer's date.

import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { after, before, describe, test } from "node:test";

import { launchChromium, root, startDevhost } from "./devhost.mjs";
import { startFakeService } from "./fakeService.mjs";
import * as workspace from "./workspace.mjs";

const SMTP_PASSWORD = "s3cret-pass";
const LETTER = "Dear Agent,\n\nA lighthouse keeper finds a map in the lamp.";
/** The letter left after the builder's test, which the composer sends. */
const KEPT = `${LETTER}\n\nThank you.`;
const TIP =
  "\n\nTip: Try using the 'Open in Email Client' option instead, or check your SMTP settings.";

let folder;
let peer;
let service;
let devhost;
let browser;
let page;
let project;
/** Every message and question box the page showed, in order. */
const messages = [];

const native = (command, args) => workspace.native(devhost, command, args);
const demo = (id) => page.locator(`[data-demo-id=${id}]`);
const composer = () =>
  page.getByRole("dialog", { name: "Send Query via Email" });
const letters = () =>
  native("get_query_letters", {
    projectId: project.id,
    projectPath: project.path,
  });
const submissions = () =>
  native("get_query_submissions", {
    projectId: project.id,
    projectPath: project.path,
  });
const mailFile = () => join(folder, "mail.jsonl");
const received = () =>
  existsSync(mailFile())
    ? readFileSync(mailFile(), "utf8")
        .trim()
        .split("\n")
        .filter(Boolean)
        .map((line) => JSON.parse(line))
    : [];

/** The local date as the composer writes it. */
function today() {
  const now = new Date();
  return [now.getFullYear(), now.getMonth() + 1, now.getDate()]
    .map((part) => String(part).padStart(2, "0"))
    .join("-");
}

const nextMessage = (press) => workspace.nextMessage(messages, press);

/** A self-signed certificate for 127.0.0.1 that the devhost is told to trust, and an SMTP server using it. */
async function startTlsPeer() {
  const certificate = join(folder, "cert.pem");
  const key = join(folder, "key.pem");
  execFileSync(
    "openssl",
    [
      "req",
      "-x509",
      "-newkey",
      "rsa:2048",
      "-nodes",
      "-days",
      "1",
      "-subj",
      "/CN=127.0.0.1",
      "-addext",
      "subjectAltName=IP:127.0.0.1",
      "-addext",
      "basicConstraints=critical,CA:TRUE",
      "-keyout",
      key,
      "-out",
      certificate,
    ],
    { stdio: "ignore" },
  );
  const child = spawn(
    "/usr/bin/python3",
    [
      join(root, "tests", "support", "smtp_peer.py"),
      "--mode",
      "tls",
      "--cert",
      certificate,
      "--key",
      key,
      "--record",
      mailFile(),
      "--password",
      SMTP_PASSWORD,
    ],
    { stdio: ["ignore", "pipe", "inherit"] },
  );
  const port = await new Promise((resolve, reject) => {
    child.once("exit", (code) =>
      reject(new Error(`the SMTP peer exited with ${code}`)),
    );
    createInterface({ input: child.stdout }).once("line", (line) =>
      resolve(Number(line)),
    );
  });
  return { child, port, certificate };
}

/** A stand-in for the desktop's URL opener that writes the link it was given. */
function fakeOpener() {
  const bin = join(folder, "bin");
  mkdirSync(bin);
  const link = join(folder, "link");
  writeFileSync(
    join(bin, "xdg-open"),
    `#!/bin/sh\nprintf '%s' "$1" > "${link}.tmp" && mv "${link}.tmp" "${link}"\n`,
  );
  chmodSync(join(bin, "xdg-open"), 0o755);
  return { bin, link };
}

async function openComposer() {
  await page.getByRole("button", { name: "Send Query" }).click();
  await composer().waitFor();
}

/** Fills in the agent and the letter; the composer is open. */
async function address(email, name) {
  await composer().getByPlaceholder("agent@literaryagency.com").fill(email);
  await composer().getByPlaceholder("Agent Name").fill(name);
  await composer()
    .getByLabel("Select Query Letter *")
    .selectOption({ label: "Query v1" });
}

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "vorlith-e2e-query-"));
  peer = await startTlsPeer();
  const opener = fakeOpener();
  service = await startFakeService();
  service.querying["generate-query-letter"] = LETTER;
  devhost = await startDevhost(
    { BACKEND_URL: service.url, PATH: `${opener.bin}:${process.env.PATH}` },
    ["--smtp-ca-file", peer.certificate],
  );
  devhost.link = opener.link;
  browser = await launchChromium();
  ({ page, project } = await workspace.openQueryTab(
    browser,
    devhost,
    service,
    messages,
  ));
});

after(async () => {
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  peer?.child.kill("SIGTERM");
  if (folder) rmSync(folder, { recursive: true, force: true });
  workspace.forgetStoredCredentials();
});

describe("the query letter builder", () => {
  test("drafts a letter with the AI, keeps every field, saves an edit over the open letter and deletes", async () => {
    await page.getByRole("button", { name: "New query letter" }).click();
    await page.getByPlaceholder("e.g., Query v1").fill("Query v1");
    await demo("query-letter-book-title").fill("The Lamp");
    await demo("query-letter-genre").fill("Mystery");
    await demo("query-letter-word-count").fill("85000");
    await page
      .getByPlaceholder("e.g., Title 1 by Author 1, Title 2 by Author 2")
      .fill("Rebecca, The Shining");
    await demo("query-letter-generate").click();
    await page.waitForFunction(
      (text) =>
        document.querySelector("[data-demo-id=query-letter-content]")?.value ===
        text,
      LETTER,
    );
    const sent = service.requests.findLast(
      (request) => request.line === "POST /api/ai/generate-query-letter",
    ).body;
    assert.deepEqual(
      [sent.bookTitle, sent.wordCount, sent.genre, sent.compTitles],
      ["The Lamp", 85000, "Mystery", ["Rebecca", "The Shining"]],
    );
    assert.equal(
      await page.getByTestId("query-letter-word-count").innerText(),
      "Word count: 11",
    );

    assert.equal(
      await nextMessage(() =>
        page.getByRole("button", { name: "Save", exact: true }).click(),
      ),
      "Query letter saved successfully!",
    );
    const [stored] = await letters();
    assert.deepEqual(
      [
        stored.title,
        stored.content,
        stored.genre,
        stored.comps,
        stored.word_count,
      ],
      ["Query v1", LETTER, "Mystery", "Rebecca, The Shining", 11],
    );

    const list = page.getByTestId("query-letter-list");
    await list.getByRole("button", { name: /Query v1/ }).click();
    await demo("query-letter-content").fill(KEPT);
    await nextMessage(() =>
      page.getByRole("button", { name: "Save", exact: true }).click(),
    );
    await list.getByText("v1 • 13 words").waitFor();
    const [edited, ...others] = await letters();
    assert.equal(others.length, 0, "the edit is no second letter");
    assert.deepEqual(
      [edited.id, edited.content, edited.version],
      [stored.id, KEPT, 1],
    );

    await page.getByRole("button", { name: "New query letter" }).click();
    await page.getByPlaceholder("e.g., Query v1").fill("Query v2");
    await demo("query-letter-content").fill("Dear Agent, a draft.");
    await nextMessage(() =>
      page.getByRole("button", { name: "Save", exact: true }).click(),
    );
    await demo("query-letter-content").fill("Dear Agent, a second draft.");
    await nextMessage(() =>
      page.getByRole("button", { name: "Save", exact: true }).click(),
    );
    await list.getByText("v1 • 5 words").waitFor();
    assert.equal((await letters()).length, 2, "the new letter stays open");

    await page.getByRole("button", { name: "Delete query letter" }).click();
    // The open letter, the new one, goes; the edited first letter stays.
    await workspace.waitUntil(async () => (await letters()).length === 1);
    const [kept] = await letters();
    assert.equal(kept.id, stored.id);
    assert.equal(kept.content, KEPT);
    await workspace.waitUntil(
      async () => (await demo("query-letter-content").inputValue()) === "",
    );
  });
});

describe("the e-mail composer", () => {
  test("sends a query over SMTP with a file chosen from the exports and records it under today's date", async () => {
    const pdf = Buffer.from("%PDF-1.4\nlamp-room synopsis\n");
    mkdirSync(join(project.path, "exports", "drafts"), { recursive: true });
    writeFileSync(join(project.path, "exports", "Querying_20260301_080000.pdf"), pdf);
    writeFileSync(join(project.path, "exports", "Querying_20261102_174500.epub"), "epub");
    writeFileSync(join(project.path, "exports", "cover.png"), "png");
    await page
      .getByTestId("query-letter-list")
      .getByRole("button", { name: /Query v1/ })
      .click();
    await openComposer();
    assert.equal(
      await composer().getByLabel("Direct Send (SMTP)").isDisabled(),
      true,
    );

    await composer().getByRole("button", { name: "SMTP Settings" }).click();
    const settings = page.getByRole("dialog", { name: "SMTP Email Settings" });
    await settings.getByPlaceholder("smtp.gmail.com").fill("127.0.0.1");
    await settings
      .locator("[data-smtp-field=smtp_port]")
      .fill(String(peer.port));
    await settings.locator("[data-smtp-field=username]").fill("writer");
    await settings.locator("[data-smtp-field=password]").fill(SMTP_PASSWORD);
    await settings
      .locator("[data-smtp-field=from_email]")
      .fill("wren@example.com");
    await settings.locator("[data-smtp-field=from_name]").fill("Wren");
    assert.equal(
      await nextMessage(() =>
        settings.getByRole("button", { name: "Save Settings" }).click(),
      ),
      "Email settings saved!",
    );
    await settings.waitFor({ state: "detached" });

    await composer().getByLabel("Direct Send (SMTP)").check();
    await address("rowe@agency.example", "Jo Rowe");
    await composer().getByRole("button", { name: "Add from Exports" }).click();
    const exported = composer().getByRole("list", { name: "Exported files" });
    await exported.waitFor();
    assert.deepEqual(await exported.getByRole("button").allInnerTexts(), [
      "Querying_20261102_174500.epub",
      "Querying_20260301_080000.pdf",
      "cover.png",
    ]);
    await exported
      .getByRole("button", { name: "Querying_20260301_080000.pdf" })
      .click();
    assert.equal(
      await nextMessage(() =>
        composer().getByRole("button", { name: "Send Email" }).click(),
      ),
      "✅ Email sent successfully!",
    );
    await composer().waitFor({ state: "detached" });

    const [mail] = received();
    assert.deepEqual(mail.rcpt_tos, ["rowe@agency.example"]);
    assert.equal(mail.headers.From, "Wren <wren@example.com>");
    const [text, attachment] = mail.parts;
    assert.equal(
      Buffer.from(text.bytes, "base64").toString("utf8").replace(/\r\n/g, "\n"),
      `Dear Jo Rowe,\n\n${KEPT}`,
    );
    assert.equal(attachment.filename, "Querying_20260301_080000.pdf");
    assert.deepEqual(Buffer.from(attachment.bytes, "base64"), pdf);
    await workspace.waitUntil(async () => (await submissions()).length === 1);
    const [submission] = await submissions();
    assert.deepEqual(
      [
        submission.agent_name,
        submission.agent_email,
        submission.submission_date,
      ],
      ["Jo Rowe", "rowe@agency.example", today()],
    );
  });

  test("an export removed after it was chosen fails the SMTP send, records nothing and keeps the composer", async () => {
    await openComposer();
    await workspace.waitUntil(() =>
      composer().getByLabel("Direct Send (SMTP)").isChecked(),
    );
    await address("rowe@agency.example", "Jo Rowe");
    await composer().getByRole("button", { name: "Add from Exports" }).click();
    await composer()
      .getByRole("list", { name: "Exported files" })
      .getByRole("button", { name: "Querying_20260301_080000.pdf" })
      .click();
    rmSync(join(project.path, "exports", "Querying_20260301_080000.pdf"));
    assert.equal(
      await nextMessage(() =>
        composer().getByRole("button", { name: "Send Email" }).click(),
      ),
      `Failed to send email: Attachment file not found: Querying_20260301_080000.pdf${TIP}`,
    );
    assert.equal(await composer().isVisible(), true);
    assert.equal((await submissions()).length, 1);
    assert.equal(received().length, 1);
  });

  test("the mail client gets the percent-encoded link and the query is recorded", async () => {
    await composer().getByLabel("Email Client (Default)").check();
    await composer()
      .getByPlaceholder("agent@literaryagency.com")
      .fill("kim@agency.example");
    await composer().getByPlaceholder("Agent Name").fill("");
    await composer().getByLabel("Subject Line").fill("Query: The Lamp");
    assert.equal(
      await nextMessage(() =>
        composer()
          .getByRole("button", { name: "Open in Email Client" })
          .click(),
      ),
      "Email client opened! Please review and send your email.",
    );
    await workspace.waitUntil(() => existsSync(devhost.link));
    const body = encodeURIComponent(KEPT).replace(
      /[!'()*]/g,
      (c) => `%${c.charCodeAt(0).toString(16).toUpperCase()}`,
    );
    assert.equal(
      readFileSync(devhost.link, "utf8"),
      `mailto:kim%40agency.example?subject=Query%3A%20The%20Lamp&body=${body}`,
    );
    await workspace.waitUntil(async () => (await submissions()).length === 2);
    assert.ok(
      (await submissions()).some(
        (entry) => entry.agent_name === "Unknown Agent",
      ),
    );
  });

  test("the app-password link goes to the opener", async () => {
    await openComposer();
    await composer().getByRole("button", { name: "SMTP Settings" }).click();
    await page
      .getByRole("button", { name: "Create an App Password →" })
      .click();
    await workspace.waitUntil(
      async () => (await devhost.openedUrls()).length > 0,
    );
    assert.deepEqual(await devhost.openedUrls(), [
      "https://myaccount.google.com/apppasswords",
    ]);
  });
});
