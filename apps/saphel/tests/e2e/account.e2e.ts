// The account in Chromium against the service stand-in: registration and its
// checks, a refused sign-in, a slow health check, continuing offline with the
// cached session, signing out, and the session renewed after a reload.
import assert from "node:assert/strict";
import { e2eTest } from "./harness/fixtures";
import { callService, freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";

e2eTest("checks the registration form in order, then registers and enters the shell", async (e2e) => {
  const { page, pageErrors } = await openSignInPage(e2e);
  await reachWelcome(page);
  assert.equal(await page.locator("[data-reachability]").textContent(), "ONLINE");
  await page.getByRole("button", { name: "CREATE ACCOUNT" }).click();
  const form = page.locator("[data-view='register']");
  const fill = async (name: string, email: string, password: string, confirm: string) => {
    await form.locator("input[name=displayName]").fill(name);
    await form.locator("input[name=email]").fill(email);
    await form.locator("input[name=password]").fill(password);
    await form.locator("input[name=confirmPassword]").fill(confirm);
    await form.getByRole("button", { name: "[ CREATE ACCOUNT ]" }).click();
  };
  const user = freshUser();
  await fill("", user.email, "1234567", "7654321");
  assert.equal(await page.getByRole("alert").textContent(), "[ERROR] Please fill in all fields");
  await fill(user.name, user.email, "1234567", "7654321");
  assert.equal(await page.getByRole("alert").textContent(), "[ERROR] Passwords do not match");
  await fill(user.name, user.email, "1234567", "1234567");
  assert.equal(await page.getByRole("alert").textContent(), "[ERROR] Password must be at least 8 characters");
  await fill(user.name, user.email, user.password, user.password);
  await page.getByRole("navigation", { name: "Apps" }).waitFor();
  assert.equal(await page.getByRole("heading", { level: 1 }).textContent(), `Salve, ${user.name}`);
  assert.deepEqual(pageErrors, []);
});

e2eTest("shows the service's own message after a wrong password", async (e2e) => {
  const user = freshUser();
  const base = e2e.service.baseUrl;
  assert.equal(
    (await callService(base, "/auth/register", { display_name: user.name, email: user.email, password: user.password }))
      .status,
    201,
  );
  const refused = await callService(base, "/auth/login", { email: user.email, password: "wrong password" });
  assert.equal(refused.status, 401);
  assert.ok(refused.body?.message);

  const { page } = await openSignInPage(e2e);
  await reachWelcome(page);
  await page.getByRole("button", { name: "[ SIGN IN ]" }).click();
  const form = page.locator("[data-view='login']");
  await form.getByRole("button", { name: "[ SUBMIT ]" }).click();
  assert.equal(await page.getByRole("alert").textContent(), "[ERROR] Please enter email and password");
  await form.locator("input[name=email]").fill(user.email);
  await form.locator("input[name=password]").fill("wrong password");
  await form.getByRole("button", { name: "[ SUBMIT ]" }).click();
  await page.getByText(`[ERROR] ${refused.body?.message}`).waitFor();
  assert.equal(await form.count(), 1, "the login view stays");
});

e2eTest("counts a health check slower than five seconds as offline", async (e2e) => {
  await e2e.service.delayHealth(6500);
  const { page } = await openSignInPage(e2e);
  await reachWelcome(page, { chooseFolder: false });
  assert.equal(await page.locator("[data-reachability]").textContent(), "OFFLINE");
  await reachWelcome(page);
  assert.equal(await page.getByText("[NO CONNECTION TO SERVER]").count(), 1);
  assert.equal(await page.getByRole("button", { name: "[ SIGN IN ]" }).count(), 0);
});

e2eTest(
  "offers the cached session while the service is down, enters with it, and forgets it after signing out",
  async (e2e) => {
    const { page } = await openSignInPage(e2e);
    await reachWelcome(page);
    await registerThroughPage(page, freshUser());
    await e2e.service.setDown("refuse");
    await page.reload();
    await reachWelcome(page);
    assert.equal(await page.locator("[data-reachability]").textContent(), "OFFLINE[CACHED SESSION]");
    await page.getByRole("button", { name: "[ CONTINUE OFFLINE ]" }).click();
    await page.getByRole("navigation", { name: "Apps" }).waitFor();
    // Signing out never waits for the dead service; the next start has no cached session.
    await page.getByRole("button", { name: "Sign Out" }).click();
    await reachWelcome(page);
    assert.equal(await page.getByText("[NO CONNECTION TO SERVER]").count(), 1);
    assert.equal(await page.evaluate(() => localStorage.getItem("tovrinsaphel.session")), null);
  },
);

e2eTest("comes back signed in after a reload while the service answers", async (e2e) => {
  const { page } = await openSignInPage(e2e);
  await reachWelcome(page);
  const user = freshUser();
  await registerThroughPage(page, user);
  const before = await page.evaluate(() => JSON.parse(localStorage.getItem("tovrinsaphel.session") ?? "null"));
  await page.reload();
  await page.getByRole("navigation", { name: "Apps" }).waitFor();
  assert.equal(await page.getByRole("heading", { level: 1 }).textContent(), `Salve, ${user.name}`);
  const after = await page.evaluate(() => JSON.parse(localStorage.getItem("tovrinsaphel.session") ?? "null"));
  assert.equal(after.refreshToken, before.refreshToken);
  assert.notEqual(after.accessToken, before.accessToken, "the start-up refresh renewed the access token");
});

e2eTest("an error of one view of the sign-in screen never follows the user into another", async (e2e) => {
  const { page } = await openSignInPage(e2e);
  await reachWelcome(page);
  await page.getByRole("button", { name: "[ SIGN IN ]" }).click();
  const login = page.locator("[data-view='login']");
  await login.locator("input[name=email]").fill("nobody@example.test");
  await login.locator("input[name=password]").fill("wrong password");
  await login.getByRole("button", { name: "[ SUBMIT ]" }).click();
  await login.getByRole("alert").waitFor();

  await page.getByRole("button", { name: "< BACK" }).click();
  await page.locator("[data-view='welcome']").waitFor();
  assert.equal(await page.getByRole("alert").count(), 0, "the welcome view starts clean");
  await page.getByRole("button", { name: "CREATE ACCOUNT" }).click();
  const register = page.locator("[data-view='register']");
  await register.waitFor();
  assert.equal(await page.getByRole("alert").count(), 0, "the registration view starts clean");
  // The form's own checks still speak in it.
  await register.getByRole("button", { name: "[ CREATE ACCOUNT ]" }).click();
  assert.equal(await register.getByRole("alert").textContent(), "[ERROR] Please fill in all fields");
  await page.getByRole("button", { name: "< BACK" }).click();
  await page.getByRole("button", { name: "[ SIGN IN ]" }).click();
  await login.waitFor();
  assert.equal(await page.getByRole("alert").count(), 0, "nor does the registration's error follow into signing in");
});

e2eTest(
  "signed out while the service is down, the screen says ONLINE again once it is back",
  async (e2e) => {
    const { page } = await openSignInPage(e2e);
    await reachWelcome(page);
    await registerThroughPage(page, freshUser());
    await e2e.service.setDown("refuse");
    await page.getByRole("button", { name: "Sign Out" }).click();
    await reachWelcome(page);
    const reachability = page.locator("[data-reachability]");
    assert.equal(await reachability.getAttribute("data-reachability"), "offline");
    await e2e.service.setDown("up");
    await page.locator("[data-reachability='online']").waitFor({ timeout: 60_000 });
    await page.getByRole("button", { name: "[ SIGN IN ]" }).waitFor();
    // And the other way: a service that goes away is seen too.
    await e2e.service.setDown("refuse");
    await page.locator("[data-reachability='offline']").waitFor({ timeout: 60_000 });
  },
  { timeoutMs: 180_000 },
);
