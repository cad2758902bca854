// Nothing moves under the pointer and nothing hides what it covers, in the
// real page in Chromium: the persona wizard's "Next →" stays where it is
// while the name's preview comes and goes, SPARKLE's "−" and "+" buttons stay
// where they are while points are spent and traded, and while a prop is made
// in place during a hosted session, the session panels leave the in-world
// editor's Cancel and Place free to click.
import assert from "node:assert/strict";
import type { Locator, Page } from "playwright-core";
import { dudeziControl } from "./dudezi-support";
import { addBrowserFlags, e2eTest } from "./harness/fixtures";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";
import { SOFTWARE_WEBGL_FLAGS } from "./world-support";
import { participes, signedInAtZoraz, taberna } from "./zoraz-support";

addBrowserFlags(SOFTWARE_WEBGL_FLAGS);

const SIZES = [
  [800, 600],
  [1400, 900],
] as const;

type Box = { x: number; y: number; width: number; height: number };
const where = async (control: Locator): Promise<Box> => {
  const box = await control.boundingBox();
  assert.ok(box, "the control is shown");
  return box;
};
/** The boxes of several controls, rounded to whole pixels. */
const places = async (controls: Locator[]) =>
  (await Promise.all(controls.map(where))).map((b) => [b.x, b.y, b.width, b.height].map(Math.round).join(","));

/** True when a press at the middle of the control reaches the control itself. */
const reachable = (control: Locator) =>
  control.evaluate((element) => {
    const r = element.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return hit !== null && (hit === element || element.contains(hit));
  });

async function openWizard(page: Page): Promise<void> {
  await page.locator("[data-home-app='pda']").click();
  await page.getByRole("button", { name: /New Persona/ }).click();
  await page.locator("[data-wizard-step='identity']").waitFor();
}

e2eTest(
  "the wizard's Next and SPARKLE's buttons keep their places while their texts change",
  async (e2e) => {
    const { page, pageErrors } = await openSignInPage(e2e, "player");
    await reachWelcome(page);
    await registerThroughPage(page, freshUser());
    await openWizard(page);
    const next = page.getByRole("button", { name: "Next →" });
    const nomen = page.locator("[data-wizard-step='identity'] input[name='nomen']");
    const cognomen = page.locator("[data-wizard-step='identity'] input[name='cognomen']");

    for (const [width, height] of SIZES) {
      await page.setViewportSize({ width, height });
      await nomen.fill("");
      await cognomen.fill("");
      const before = await places([next]);
      // The preview appears with the first letter, and grows with a long name and title.
      for (const [typed, title] of [
        ["R", ""],
        ["Rook", "of the Wind"],
        ["Aurelia Vestibula Magnifica Tenebrarum", "the Bold, Ascendent of the Seven Winds and the Long Road"],
      ]) {
        await nomen.fill(typed);
        await cognomen.fill(title);
        await page.locator("[data-wizard-preview]").waitFor();
        assert.deepEqual(await places([next]), before, `${width}x${height}: "Next →" stays put for "${typed}"`);
      }
      await nomen.fill("");
      await page.locator("[data-wizard-preview]").waitFor({ state: "detached" });
      assert.deepEqual(await places([next]), before, `${width}x${height}: "Next →" stays put when the name goes`);
    }

    await nomen.fill("Rook");
    await next.click();
    await next.click();
    await page.locator("[data-wizard-step='sparkle']").waitFor();
    const header = page.locator("[data-sparkle-header]");
    const steppers = (names: string[]) =>
      names.flatMap((name) => [
        page.getByRole("button", { name: `Lower ${name}`, exact: true }),
        page.getByRole("button", { name: `Raise ${name}`, exact: true }),
      ]);
    const attributes = ["Strength", "Perception", "Agility", "Rizz", "Knowledge", "Luck", "Endurance"];
    for (const [width, height] of SIZES) {
      await page.setViewportSize({ width, height });
      const before = await places(steppers(attributes));
      const step = async (label: string, reads: string) => {
        await page.getByRole("button", { name: label, exact: true }).click();
        await header.filter({ hasText: reads }).waitFor();
        assert.deepEqual(
          await places(steppers(attributes)),
          before,
          `${width}x${height}: every "−" and "+" stays put after ${label} (${reads})`,
        );
      };
      // A free point spent, points traded from luck and endurance, and spent again.
      await step("Raise Strength", "Points Available: 1 (2 free, 1 spent)");
      for (let i = 0; i < 5; i++) await step("Lower Luck", `+${i + 1} from trades`);
      for (let i = 0; i < 5; i++) await step("Lower Endurance", `+${i + 6} from trades`);
      for (let i = 0; i < 10; i++) await step("Raise Rizz", `${i + 2} spent`);
      await step("Raise Strength", "Points Available: 0 (2 free, +10 from trades, 12 spent)");
      // Back where it started, for the other size.
      for (const [label, times] of [
        ["Lower Rizz", 10],
        ["Lower Strength", 2],
      ] as const)
        for (let i = 0; i < times; i++) await page.getByRole("button", { name: label, exact: true }).click();
      for (let i = 0; i < 5; i++) {
        await page.getByRole("button", { name: "Raise Luck", exact: true }).click();
        await page.getByRole("button", { name: "Raise Endurance", exact: true }).click();
      }
      await header.filter({ hasText: "Points Available: 2 (2 free)Click" }).waitFor();
    }

    // A sub-attribute point brings the attribute's Total: its row's buttons stay put.
    const before = await places(steppers(attributes));
    await page.locator("[data-sparkle-attribute='perception'] .saphel-sparkle-name").click();
    await page.getByRole("button", { name: "Raise Visual", exact: true }).click();
    await page.locator("[data-sparkle-total='perception']").waitFor();
    const perception = await places(steppers(["Perception"]));
    const strength = await places(steppers(["Strength"]));
    assert.deepEqual(strength, before.slice(0, 2), "Strength's buttons stay put");
    assert.deepEqual(perception, before.slice(2, 4), "Perception's buttons stay put when its Total appears");
    assert.deepEqual(pageErrors, []);
  },
  { timeoutMs: 240_000 },
);

e2eTest(
  "while a prop is made in place during a session, PARTICIPES and TABERNA leave Cancel and Place free",
  async (e2e) => {
    const gm = await signedInAtZoraz(e2e, "game master");
    const { page, pageErrors } = gm;
    await page.getByRole("button", { name: "+ New FABVLA" }).click();
    await page.getByPlaceholder("NOMEN...").fill("Winter Tale");
    await page.locator("[data-zoraz-dialog]").getByRole("button", { name: "Create" }).click();
    await page.locator("[data-zoraz-dialog]").waitFor({ state: "detached" });
    await page.getByRole("button", { name: "Host This FABVLA" }).click();
    await taberna(page).waitFor();
    await participes(page).waitFor();
    // The window at its usual 1400x900: PARTICIPES lies over the top right, TABERNA under it.
    await page.locator("[data-tab='home']").click();
    await openDudeziWithMapOfOpenCampaign(page);

    const panels = ["particeps", "taberna"] as const;
    const frame = (id: string) => page.locator(`[data-satellite='${id}']`);
    for (const id of panels) await frame(id).waitFor();

    await (await dudeziControl(page, "Zuzudavedo")).click();
    const maker = page.locator("[data-fabricator-satellite]");
    await maker.getByRole("button", { name: "Create New" }).click();
    // The chosen editing mode's description stays readable on its accent background.
    const inWorld = maker.getByRole("button", { name: /In World/ });
    assert.equal(await inWorld.getAttribute("aria-pressed"), "true");
    const contrast = await inWorld.locator(".fabricator-muted").evaluate(textContrast);
    assert.ok(
      contrast >= 3,
      `"Edit directly in DUDEZI scene" stands out from its background (contrast ${contrast.toFixed(2)})`,
    );
    await maker.locator(".fabricator-type[data-type='sculpted-object']").click();
    const editor = page.locator("[data-in-world-editor]");
    await editor.waitFor();
    const cancel = editor.getByRole("button", { name: "Cancel" });
    const place = editor.getByRole("button", { name: "Place" });
    const properties = editor.locator("[data-panel='properties']");

    // The panels lay over the editor's controls: they wait in the dock bar while it is open.
    for (const id of panels) {
      await frame(id).waitFor({ state: "detached" });
      await page.locator(`[data-dock-item='${id}']`).waitFor();
    }
    for (const control of [cancel, place, properties.getByRole("checkbox", { name: "Collidable" })])
      assert.equal(await reachable(control), true, `${await control.textContent()} can be clicked`);

    // Brought back by hand over the editor, a panel stays under its controls.
    await page.locator("[data-dock-item='particeps']").click();
    await frame("particeps").waitFor();
    // Dragged by its title bar onto the editor's Cancel, as the user could.
    const bar = await where(frame("particeps").locator("[data-satellite-titlebar]"));
    const target = await centreOf(cancel);
    await page.mouse.move(bar.x + 20, bar.y + 10);
    await page.mouse.down();
    await page.mouse.move(target.x, target.y, { steps: 8 });
    await page.mouse.up();
    const panelBox = await where(frame("particeps"));
    const cancelBox = await where(cancel);
    assert.ok(
      panelBox.x < cancelBox.x + cancelBox.width && panelBox.x + panelBox.width > cancelBox.x,
      "PARTICIPES now lies across Cancel's column",
    );
    assert.equal(await reachable(cancel), true, "Cancel stays above a panel brought over it");
    assert.equal(await reachable(place), true, "Place stays above a panel brought over it");

    // Place ends the edit; the panel that still waited comes back where it was.
    await place.click();
    await editor.waitFor({ state: "detached" });
    await frame("taberna").waitFor();
    assert.equal(await page.locator("[data-dock-item='taberna']").count(), 0, "TABERNA is back from the dock");
    assert.deepEqual(pageErrors, []);
  },
  { timeoutMs: 240_000 },
);

/**
 * The contrast ratio between a text's colour (with its opacity) and the
 * background behind it. Runs in the page, so it names no inner function.
 */
function textContrast(element: Element): number {
  let background = [0, 0, 0];
  for (let e: Element | null = element; e; e = e.parentElement) {
    const [r, g, b, a = 1] = (getComputedStyle(e).backgroundColor.match(/[\d.]+/g) ?? []).map(Number);
    if (a > 0) {
      background = [r, g, b];
      break;
    }
  }
  const style = getComputedStyle(element);
  const [r, g, b, a = 1] = (style.color.match(/[\d.]+/g) ?? []).map(Number);
  const alpha = Number(style.opacity) * a;
  const text = [r, g, b].map((v, i) => v * alpha + background[i] * (1 - alpha));
  const [light, dark] = [text, background]
    .map((colour) =>
      colour
        .map((v) => v / 255)
        .map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4))
        .reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0),
    )
    .sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

async function centreOf(control: Locator): Promise<{ x: number; y: number }> {
  const box = await where(control);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

/** DUDEZI with a new map of the campaign that is already open (hosted). */
async function openDudeziWithMapOfOpenCampaign(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Open App" }).click();
  await page.getByRole("menuitem", { name: "DUDEZI" }).click();
  await page.locator("[data-mundus-view] .mundus-ready", { hasText: "Ready" }).waitFor();
  await page.locator("[data-no-map]").getByRole("button", { name: "+ Create New Map" }).click();
  await page.getByPlaceholder("My Map...").fill("Meadow");
  await page.keyboard.press("Enter");
  await page.locator("[data-no-map]").waitFor({ state: "detached" });
  await page.locator(".mundus-viewport canvas").waitFor();
}
