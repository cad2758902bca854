// Steps of the browser tests that use DUDEZI in the real page: a campaign
// made in ZORAZ (which makes it the active one), then the DUDEZI tab with a
// new map of that campaign open, since its tools wait for a map.
import type { Locator, Page } from "playwright-core";
import { createFabula } from "./zoraz-support";

/** From the signed-in home screen: a new campaign, DUDEZI, and a new map in it; gives the 3D view. */
export async function openDudeziWithMap(page: Page, campaign: string, map: string): Promise<Locator> {
  await page.locator("[data-home-app='nexus']").click();
  await page.locator("[data-screen='nexus']").waitFor();
  await createFabula(page, campaign);
  await page.getByRole("button", { name: "Open App" }).click();
  await page.getByRole("menuitem", { name: "DUDEZI" }).click();
  await page.locator("[data-mundus-view] .mundus-ready", { hasText: "Ready" }).waitFor();
  await page.locator("[data-no-map]").getByRole("button", { name: "+ Create New Map" }).click();
  await page.getByPlaceholder("My Map...").fill(map);
  await page.keyboard.press("Enter");
  await page.locator("[data-no-map]").waitFor({ state: "detached" });
  const viewport = page.locator(".mundus-viewport");
  await viewport.locator("canvas").waitFor();
  return viewport;
}

/** The DUDEZI tool bar of the page. */
export const dudeziTools = (page: Page): Locator => page.getByRole("toolbar", { name: "DUDEZI tools" });

/**
 * A control of the DUDEZI tool bar, by its name: on a narrow window it may be
 * folded into the bar's "More" menu, which is then opened first.
 */
export async function dudeziControl(page: Page, name: string): Promise<Locator> {
  const bar = dudeziTools(page);
  const control = bar.getByRole("button", { name, exact: true });
  if ((await control.count()) === 0) await bar.getByRole("button", { name: "More", exact: true }).click();
  await control.waitFor();
  return control;
}
