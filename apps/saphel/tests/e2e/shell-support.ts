// Steps shared by the account, shell and panel tests: a page whose folder
// picker answers an origin-private folder (the only folder a headless
// browser can hand over), reaching the welcome view, and registering.
import type { Page } from "playwright-core";
import type { E2E, Person } from "./harness/fixtures";

const PICKER_STAND_IN = `window.showDirectoryPicker = async () =>
  (await navigator.storage.getDirectory()).getDirectoryHandle("campaign-room", { create: true });`;

/** Opens the page in a 1400x900 window whose folder picker answers at once. */
export async function openSignInPage(e2e: E2E, role = "player"): Promise<Person> {
  const person = await e2e.openPage(role);
  await person.page.setViewportSize({ width: 1400, height: 900 });
  await person.context.addInitScript({ content: PICKER_STAND_IN });
  await person.page.reload();
  return person;
}

/** Waits past the start screen and "INITIALIZING..." to the welcome view, choosing the workspace folder. */
export async function reachWelcome(page: Page, { chooseFolder = true } = {}): Promise<void> {
  await page.locator("[data-view='welcome']").waitFor();
  if (chooseFolder && (await page.locator("[data-workspace-path]").count()) === 0) {
    await page.getByRole("button", { name: "SELECT" }).click();
    await page.locator("[data-workspace-path]").waitFor();
  }
}

export interface TestUser {
  name: string;
  email: string;
  password: string;
}

let counter = 0;
export function freshUser(): TestUser {
  counter += 1;
  return { name: `Ada ${counter}`, email: `ada-${process.pid}-${counter}@example.test`, password: "correct horse" };
}

/** Registers through the registration view and waits for the shell. */
export async function registerThroughPage(page: Page, user: TestUser): Promise<void> {
  await page.getByRole("button", { name: "CREATE ACCOUNT" }).click();
  const form = page.locator("[data-view='register']");
  await form.locator("input[name=displayName]").fill(user.name);
  await form.locator("input[name=email]").fill(user.email);
  await form.locator("input[name=password]").fill(user.password);
  await form.locator("input[name=confirmPassword]").fill(user.password);
  await form.getByRole("button", { name: "[ CREATE ACCOUNT ]" }).click();
  await page.getByRole("navigation", { name: "Apps" }).waitFor();
}

/** A request to the service as the test's own client. */
export async function callService(
  baseUrl: string,
  path: string,
  body: unknown,
): Promise<{ status: number; body: { message?: string } | null }> {
  const response = await fetch(baseUrl + path, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  return { status: response.status, body: (await response.json().catch(() => null)) as { message?: string } | null };
}
