// The account in Chromium against the service stand-in: registration and its
// checks, a refused sign-in, a slow health check, continuing offline with the
// cached session, and signing out.
// Run: node --test tests/e2e/account.spec.mjs (from apps/saphel).
import assert from "node:assert/strict";
import { after, before, beforeEach, describe, it } from "node:test";
import { freshUser, openBrowser, reachWelcome, registerThroughPage, servePage, startStandIn } from "./shell-support.mjs";

let service;
let site;
let browser;

before(async () => {
  [service, site] = await Promise.all([startStandIn(), servePage()]);
});
after(async () => {
  await browser?.close();
  await Promise.all([service?.stop(), site?.stop()]);
});
beforeEach(async () => {
  await browser?.close();
  await service.control("/health-delay", { ms: 0 });
  await service.control("/down", { mode: "up" });
  browser = await openBrowser(service.base);
});

const errorBox = (page) => page.getByRole("alert");

describe("account", () => {
  it("checks the registration form in order, then registers and enters the shell", async () => {
    const { page, pageErrors } = browser;
    await page.goto(site.url);
    await page.getByText("INITIALIZING...").or(page.locator("[data-view='welcome']")).first().waitFor();
    await reachWelcome(page);
    assert.equal(await page.locator("[data-reachability]").textContent(), "ONLINE");
    await page.getByRole("button", { name: "CREATE ACCOUNT" }).click();
    const form = page.locator("[data-view='register']");
    const submit = form.getByRole("button", { name: "[ CREATE ACCOUNT ]" });
    const fill = async (name, email, password, confirm) => {
      await form.locator("input[name=displayName]").fill(name);
      await form.locator("input[name=email]").fill(email);
      await form.locator("input[name=password]").fill(password);
      await form.locator("input[name=confirmPassword]").fill(confirm);
      await submit.click();
    };
    const user = freshUser();
    await fill("", user.email, "1234567", "7654321");
    assert.equal(await errorBox(page).textContent(), "[ERROR] Please fill in all fields");
    await fill(user.name, user.email, "1234567", "7654321");
    assert.equal(await errorBox(page).textContent(), "[ERROR] Passwords do not match");
    await fill(user.name, user.email, "1234567", "1234567");
    assert.equal(await errorBox(page).textContent(), "[ERROR] Password must be at least 8 characters");
    await fill(user.name, user.email, user.password, user.password);
    await page.getByRole("navigation", { name: "Apps" }).waitFor();
    assert.equal(await page.getByRole("heading", { level: 1 }).textContent(), `Salve, ${user.name}`);
    assert.deepEqual(pageErrors, []);
  });

  it("shows the service's own message after a wrong password", async () => {
    const { page } = browser;
    const user = freshUser();
    assert.equal((await service.api("/auth/register", { display_name: user.name, email: user.email, password: user.password })).status, 201);
    const refused = await service.api("/auth/login", { email: user.email, password: "wrong password" });
    assert.equal(refused.status, 401);
    await page.goto(site.url);
    await reachWelcome(page);
    await page.getByRole("button", { name: "[ SIGN IN ]" }).click();
    const form = page.locator("[data-view='login']");
    await form.getByRole("button", { name: "[ SUBMIT ]" }).click();
    assert.equal(await errorBox(page).textContent(), "[ERROR] Please enter email and password");
    await form.locator("input[name=email]").fill(user.email);
    await form.locator("input[name=password]").fill("wrong password");
    await form.getByRole("button", { name: "[ SUBMIT ]" }).click();
    await page.getByText(`[ERROR] ${refused.body.message}`).waitFor();
    assert.equal(await form.count(), 1, "the login view stays");
  });

  it("counts a health check slower than five seconds as offline", async () => {
    const { page } = browser;
    await service.control("/health-delay", { ms: 6500 });
    await page.goto(site.url);
    await page.getByText("INITIALIZING...").waitFor();
    await reachWelcome(page, { chooseFolder: false });
    assert.equal(await page.locator("[data-reachability]").textContent(), "OFFLINE");
    await reachWelcome(page);
    assert.equal(await page.getByText("[NO CONNECTION TO SERVER]").count(), 1);
    assert.equal(await page.getByRole("button", { name: "[ SIGN IN ]" }).count(), 0);
  });

  it("offers the cached session while the service is down, enters with it, and forgets it after signing out", async () => {
    const { page } = browser;
    await page.goto(site.url);
    await reachWelcome(page);
    await registerThroughPage(page, freshUser());
    await service.control("/down", { mode: "refuse" });
    await page.reload();
    await reachWelcome(page);
    assert.match(await page.locator("[data-reachability]").textContent(), /^OFFLINE\[CACHED SESSION\]$/);
    await page.getByRole("button", { name: "[ CONTINUE OFFLINE ]" }).click();
    await page.getByRole("navigation", { name: "Apps" }).waitFor();
    // Signing out never waits for the dead service; the next start has no cached session.
    await page.getByRole("button", { name: "Sign Out" }).click();
    await reachWelcome(page);
    assert.equal(await page.getByText("[NO CONNECTION TO SERVER]").count(), 1);
    assert.equal(await page.evaluate(() => localStorage.getItem("tovrinsaphel.session")), null);
  });

  it("comes back signed in after a reload while the service answers", async () => {
    const { page } = browser;
    await page.goto(site.url);
    await reachWelcome(page);
    const user = freshUser();
    await registerThroughPage(page, user);
    await page.reload();
    await page.getByRole("navigation", { name: "Apps" }).waitFor();
    assert.equal(await page.getByRole("heading", { level: 1 }).textContent(), `Salve, ${user.name}`);
  });
});
