// Steps of the ZORAZ browser tests: a signed-in person whose page uses no
// ICE servers (loopback only) and whose folder picker answers at once, and
// the ZORAZ screen's own controls.
import assert from "node:assert/strict";
import type { Page } from "playwright-core";
import type { E2E, Person } from "./harness/fixtures";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage, type TestUser } from "./shell-support";

export interface Player extends Person {
  user: TestUser;
}

/** Registers a fresh user in a new browser context and opens ZORAZ from the home screen. */
export async function signedInAtZoraz(e2e: E2E, role: string): Promise<Player> {
  const person = await openSignInPage(e2e, role);
  await person.context.addInitScript({ content: "window.__SAPHEL_ICE_SERVERS__ = [];" });
  await person.page.reload();
  await reachWelcome(person.page);
  const user = freshUser();
  await registerThroughPage(person.page, user);
  await person.page.locator("[data-home-app='nexus']").click();
  await person.page.locator("[data-screen='nexus']").waitFor();
  return { ...person, user };
}

export async function createFabula(page: Page, name: string): Promise<void> {
  await page.getByRole("button", { name: "+ New FABVLA" }).click();
  await page.getByPlaceholder("NOMEN...").fill(name);
  await page.locator("[data-zoraz-dialog]").getByRole("button", { name: "Create" }).click();
  await page.locator("[data-zoraz-dialog]").waitFor({ state: "detached" });
}

export async function typeJoinCode(page: Page, typed: string): Promise<void> {
  await page.getByRole("button", { name: "Join Session" }).click();
  await page.getByPlaceholder("FATA").pressSequentially(typed);
  await page.locator("[data-zoraz-dialog]").getByRole("button", { name: "Join" }).click();
}

export const taberna = (page: Page) => page.locator("[data-satellite='taberna'] [data-taberna]");
export const participes = (page: Page) => page.locator("[data-satellite='particeps'] [data-particeps]");

export async function say(page: Page, text: string): Promise<void> {
  await taberna(page).getByPlaceholder("Type a message...").fill(text);
  await taberna(page).getByPlaceholder("Type a message...").press("Enter");
}

export const texts = (page: Page, selector: string) => page.locator(selector).allTextContents();

/** Which TABERNA lines the page marks as its own, in order ("true"/"false"). */
export function ownLineMarks(page: Page): Promise<Array<string | undefined>> {
  return page
    .locator("[data-satellite='taberna'] [data-taberna-message]")
    .evaluateAll((items) => items.map((i) => (i as HTMLElement).dataset.own));
}

/** "Leave Session" on a player: its banner and session panels go, and ZORAZ asks for a campaign again. */
export async function leaveAsPlayer(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Leave Session" }).click();
  await page.locator("[data-zoraz-banner]").waitFor({ state: "detached" });
  await page.locator("[data-satellite='taberna']").waitFor({ state: "detached" });
  await page.locator("[data-satellite='particeps']").waitFor({ state: "detached" });
  assert.equal(await page.getByText("Select or create a FABVLA").count(), 1);
}

export const sessionLine = (page: Page) => page.locator("[data-zoraz-session-line]");

/**
 * A player joins through the join dialog with the code typed in lower case, as
 * a person reading it off another screen might, and then sees the host's
 * campaign as a guest: connected, one DM, and the host's row under the host's
 * name (as the relay announced it, never an id).
 */
export async function joinAsGuest(page: Page, code: string, hostName: string): Promise<void> {
  await typeJoinCode(page, code.toLowerCase());
  await page.locator("[data-zoraz-dialog]").waitFor({ state: "detached" });
  await sessionLine(page).filter({ hasText: "ZORAZ — Connected to GERENS" }).waitFor();
  assert.match(
    (await page.locator("[data-zoraz-banner='joined']").textContent()) ?? "",
    new RegExp(`ZORAZ: Session ${code}`),
  );
  await participes(page).locator("[data-particeps-session]", { hasText: "Connected to host" }).waitFor();
  assert.equal(await participes(page).locator("[data-particeps-counts]").textContent(), "1 DM • 0 players");
  assert.equal(await participes(page).locator(".saphel-particeps-foot [data-role-badge]").textContent(), "GUEST");
  await participes(page).locator("[data-member-name]", { hasText: hostName }).waitFor();
  assert.deepEqual(await texts(page, "[data-satellite='particeps'] [data-member-name]"), [hostName]);
  assert.deepEqual(await texts(page, "[data-satellite='particeps'] [data-member-role]"), ["HOST"]);
}
