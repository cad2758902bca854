// The DUDEZI tab of the real page in Chromium: after signing up and making a
// campaign, a new map shows its terrain under its sky (the browser writes no
// map file, so no map is opened again here); a raise stroke drawn with the
// mouse changes what is drawn and Undo puts the picture back; in Ludarium
// only the view, select and properties tools are offered.
import assert from "node:assert/strict";
import { dudeziControl, openDudeziWithMap } from "./dudezi-support";
import { addBrowserFlags, e2eTest } from "./harness/fixtures";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";
import {
  afterFrames,
  differingShare,
  keepSettledPicture,
  near,
  pixelAt,
  shareNear,
  SOFTWARE_WEBGL_FLAGS,
  type Rgb,
} from "./world-support";

addBrowserFlags(SOFTWARE_WEBGL_FLAGS);

const CLEAR: Rgb = [0x1a, 0x1a, 0x2e];
const SKY: Rgb = [0x87, 0xce, 0xeb];
const greenish = ([r, g, b]: Rgb) => g > r + 10 && g > b + 10;

e2eTest(
  "the DUDEZI tab draws its terrain, a mouse stroke raises it and Undo restores the picture",
  async (e2e) => {
    const { page, console: lines, pageErrors } = await openSignInPage(e2e, "game master");
    await reachWelcome(page);
    await registerThroughPage(page, freshUser());
    // A smaller window: software WebGL draws every frame on the processor.
    await page.setViewportSize({ width: 800, height: 560 });
    const viewport = await openDudeziWithMap(page, "Winter Tale", "Meadow");
    const strip = page.getByRole("toolbar", { name: "DUDEZI tools" });
    // Pointer off the view, tool "view": no brush ring, no incline.
    await page.mouse.move(2, 2);
    await keepSettledPicture(page, viewport, "before");
    // Green ground at the centre (the camera looks at the new map's middle tile);
    // beyond the tiles, at the top, the map's sky between the grid lines.
    const centre = await pixelAt(page, "before", 0.5, 0.6);
    assert.ok(!near(centre, CLEAR, 20) && greenish(centre), `terrain at the centre: ${centre}`);
    const sky = await shareNear(page, "before", SKY, 12, 0, 0.3);
    assert.ok(sky > 0.1, `the sky in the top third of a new map (${(sky * 100).toFixed(1)} %)`);
    assert.equal(await shareNear(page, "before", CLEAR, 12, 0, 0.3), 0, "none of the start's dark background");

    // At this width Sculpe! waits in the tool bar's More menu.
    await (await dudeziControl(page, "Sculpe!")).click();
    await page.locator("[data-tool-bar]", { hasText: "Tool: Sculpe! (raise)" }).waitFor();
    assert.equal(await page.getByRole("menu").count(), 0, "choosing a tool closes the More menu");
    const box = (await viewport.boundingBox())!;
    const cx = box.x + box.width / 2;
    const cy = box.y + box.height * 0.6;
    await page.mouse.move(cx - 60, cy);
    await page.mouse.down();
    for (let i = 0; i <= 12; i++) await page.mouse.move(cx - 60 + i * 10, cy, { steps: 2 });
    // Held for a few frames, as a hand would, before letting go.
    await afterFrames(page, 5);
    await page.mouse.up();
    await page.mouse.move(2, 2);
    // The tool opened its panel over the strip's corner: closed again, out of the way.
    await page.locator("[data-satellite='sculpe'] button[title='Close']").click();
    await (await dudeziControl(page, "View")).click();
    await keepSettledPicture(page, viewport, "raised");
    const changed = await differingShare(page, "before", "raised");
    assert.ok(changed > 0.01, `the stroke changed the picture (${(changed * 100).toFixed(2)} % of pixels)`);

    const undo = strip.getByRole("button", { name: "Undo" });
    assert.equal(await undo.isEnabled(), true);
    await undo.click();
    await page.mouse.move(2, 2);
    await keepSettledPicture(page, viewport, "restored");
    const left = await differingShare(page, "before", "restored");
    assert.ok(left < 0.001, `Undo restored the picture (${(left * 100).toFixed(3)} % of pixels still differ)`);
    assert.equal(await undo.isEnabled(), false);
    assert.equal(await strip.getByRole("button", { name: "Redo" }).isEnabled(), true);

    // Ludarium offers only the view, select and properties tools.
    await strip.getByRole("button", { name: "Ludarium" }).click();
    // What does not fit waits in the More menu, which lies inside the tool bar.
    const more = strip.getByRole("button", { name: "More", exact: true });
    if ((await more.count()) > 0) await more.click();
    const tools = await strip
      .locator("button[data-tool]")
      .evaluateAll((b) => b.map((e) => e.getAttribute("data-tool")));
    assert.deepEqual(tools, ["view", "select", "properties"]);
    assert.ok(lines.includes("[log] [DUDEZI] Switched to Ludarium (player view)"), lines.join("\n"));

    assert.deepEqual(pageErrors, []);
  },
  { timeoutMs: 300_000 },
);
