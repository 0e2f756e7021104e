// SPDX-License-Identifier: MIT
// Sign-in and guest mode against the real native side and a fake maker's service: the session survives a
// restart of the page and its token lies only in the credential store; a verification and a reset link the
// page is opened with are each sent once.

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { launchChromium, startDevhost } from "./devhost.mjs";
import { account, routeServiceTo, startFakeService } from "./fakeService.mjs";
import { APPLICATION_IDENTIFIER, forgetStoredCredentials } from "./workspace.mjs";

let devhost;
let browser;
let service;

before(async () => {
  devhost = await startDevhost();
  browser = await launchChromium();
  service = await startFakeService();
  service.use(answerAccountLinks);
});

/** Answers a link token once; the service refuses it after that, as a used token. */
function answerAccountLinks(request, body, response) {
  const used = { "/api/auth/verify-email": "verification", "/api/auth/reset-password": "reset" }[request.url];
  if (request.method !== "POST" || !used) return false;
  const seen = service.requests.filter((sent) => sent.line === `POST ${request.url}` && sent.body.token === body.token);
  const [status, reply] =
    seen.length === 1
      ? [200, { message: "ok" }]
      : [400, { error: `This ${used} link has already been used or has expired.` }];
  response.writeHead(status, { "Content-Type": "application/json" }).end(JSON.stringify(reply));
  return true;
}

after(async () => {
  await browser?.close();
  await devhost?.stop();
  await service?.close();
  // The keyring outlives this file: the next file's interface would otherwise restore this session.
  forgetStoredCredentials();
});

async function openInterface() {
  const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
  await routeServiceTo(context, service, devhost.origin);
  const page = await context.newPage();
  await page.goto(devhost.pageUrl);
  await page.waitForSelector("[data-screen=welcome]");
  return { context, page };
}

/** True once the devhost routes the credential store's plugin commands. */
/** The paths of every file under `folder`. */
function filesUnder(folder) {
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath, entry.name));
}

describe("account", () => {
  test("continue as guest reaches the project screen with the guest banner", async () => {
    const { context, page } = await openInterface();
    await page.click("text=Continue as Guest");
    await page.waitForSelector("[data-screen=projects]");
    assert.ok(await page.isVisible("text=You're using Vorlith in Guest Mode"));
    await page.click("text=Create Account to Save");
    await page.waitForSelector("[data-dialog=sign-in]");
    await context.close();
  });

  test("a verification and a reset link opened while the session loads are each sent once", async () => {
    /** The welcome screen of a page opened with `query`, once the session has loaded. */
    const openWith = async (query) => {
      const context = await browser.newContext({ viewport: { width: 1400, height: 900 } });
      await routeServiceTo(context, service, devhost.origin);
      const page = await context.newPage();
      await page.goto(`${devhost.origin}/?${query}#token=${devhost.token}`);
      await page.waitForSelector("[data-screen=welcome]");
      return { context, page };
    };
    const sent = (path) => service.requests.filter((request) => request.line === `POST ${path}`);

    const verifying = await openWith("verify=link-v1");
    await verifying.page.getByText("Email verified successfully! You can now log in.").waitFor();
    assert.deepEqual(sent("/api/auth/verify-email").map((request) => request.body.token), ["link-v1"]);
    await verifying.context.close();

    const resetting = await openWith("token=link-r1");
    await resetting.page.locator("#reset-password").fill("new harbour pass");
    await resetting.page.locator("#reset-confirmation").fill("new harbour pass");
    await resetting.page.locator("[data-dialog=reset-password] button[type=submit]").click();
    await resetting.page.getByText("Password reset successfully!", { exact: false }).waitFor();
    assert.deepEqual(sent("/api/auth/reset-password").map((request) => request.body.token), ["link-r1"]);
    await resetting.context.close();
  });

  test("sign in, restart the page, still signed in, the token only in the credential store", async () => {
    const { context, page } = await openInterface();
    await page.click("text=Get Started");
    await page.fill("#auth-email", account.email);
    await page.fill("#auth-password", account.password);
    await page.click("button[type=submit]");
    await page.waitForSelector("[data-screen=projects][data-session=signed-in]");
    const [token] = service.tokens;
    assert.ok(token, "the service issued a token");

    await page.reload();
    await page.waitForSelector("[data-screen=projects][data-session=signed-in]");
    const me = service.requests.filter((request) => request.line === "GET /api/auth/me");
    assert.deepEqual(
      me.map((request) => request.authorization),
      [`Bearer ${token}`],
    );
    assert.equal(await page.isVisible("[data-banner=offline]"), false);

    const lookup = ["lookup", "xdg:schema", APPLICATION_IDENTIFIER, "key", "auth_token"];
    const stored = execFileSync("secret-tool", lookup, { encoding: "utf8" });
    assert.equal(stored, token);
    const local = await page.evaluate(() => JSON.stringify({ ...window.localStorage }));
    assert.ok(!local.includes(token), "local storage holds no token");
    assert.ok(local.includes(account.user.id), "local storage holds the user id");
    const files = filesUnder(devhost.home);
    const authFile = files.find((file) => file.endsWith(join(APPLICATION_IDENTIFIER, "auth.json")));
    assert.ok(authFile, "auth.json was written");
    assert.ok(readFileSync(authFile, "utf8").includes(account.user.id), "auth.json holds the user id");
    for (const file of files) {
      assert.ok(!readFileSync(file).includes(token), `${file} holds no token`);
    }
    await context.close();
  });
});
