// DOZUZADORIZ in Chromium: "@" mentions of workspace records in a text
// frame, pasted font sizes, a polygon drawn while zoomed out, reordering the
// layers by dragging, the zoom limits, images from files, and the warning
// before a page with layouts is closed.
import assert from "node:assert/strict";
import type { Page } from "playwright-core";
import { e2eTest } from "./harness/fixtures";
import {
  clickPageMargin,
  editFrame,
  frameEditor,
  openLayoutEditor,
  pageSheet,
  showSpread,
  type SeedRecord,
} from "./layout-support";

const RECORDS: SeedRecord[] = [
  { folder: "tags", id: "0a1b2c3d-0000-4000-8000-000000000001", name: "Vireo", color: "#3b82f6" },
  { folder: "dictionary", id: "0a1b2c3d-0000-4000-8000-000000000002", name: "Ember" },
  { folder: "virtutes", id: "0a1b2c3d-0000-4000-8000-000000000003", name: "Courage", color: "#ff0000" },
  { folder: "virtutes", id: "0a1b2c3d-0000-4000-8000-000000000004", name: "Wisdom", color: "#00aa00" },
  { folder: "artes", id: "0a1b2c3d-0000-4000-8000-000000000005", name: "Swordplay", color: "#f43f5e" },
];

const mentionPopup = (page: Page) => page.locator(".saphel-popup-box", { has: page.locator("[data-mention-list]") });
const suggestionRows = (page: Page) => mentionPopup(page).locator("[role=option]");
const highlighted = async (page: Page) =>
  (
    await suggestionRows(page)
      .and(page.locator("[aria-selected=true]"))
      .locator(".manuscripta-mention-label")
      .textContent()
  )?.trim();

e2eTest("an @ mention of a virtus becomes a chip that is kept in the document", async (e2e) => {
  const { page, pageErrors } = await openLayoutEditor(e2e, RECORDS);
  await showSpread(page, 1);
  assert.equal(await page.locator("[data-status-bar]").innerText(), "Spread 2 of 2\n•\nPages 1–2");
  assert.deepEqual(await page.locator("[data-caption]").allInnerTexts(), ["Page 1", "Page 2"]);
  const editor = await editFrame(page, "right");
  await page.keyboard.type("Hail @vir");

  // The tag named "Vireo", then both virtutes (their type contains "vir") in their folder's order.
  await suggestionRows(page).first().waitFor();
  const labels = await suggestionRows(page).locator(".manuscripta-mention-label").allInnerTexts();
  assert.equal(labels[0], "Vireo");
  assert.deepEqual([...labels.slice(1)].sort(), ["Courage", "Wisdom"]);
  assert.deepEqual(await suggestionRows(page).locator(".manuscripta-mention-type").allInnerTexts(), [
    "tag",
    "virtus",
    "virtus",
  ]);
  assert.equal(await highlighted(page), labels[0]);
  for (const i of [1, 2, 0, 1]) {
    await page.keyboard.press("ArrowDown");
    assert.equal(await highlighted(page), labels[i], "ArrowDown moves down and wraps from the last row to the first");
  }
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("ArrowUp");
  assert.equal(await highlighted(page), labels[2], "ArrowUp wraps from the first row to the last");
  // Highlight Courage and choose it.
  while ((await highlighted(page)) !== "Courage") await page.keyboard.press("ArrowUp");
  await page.keyboard.press("Enter");
  await mentionPopup(page).waitFor({ state: "detached" });
  await page.keyboard.type("!");

  const chip = editor.locator("span.term-mention[data-manuscripta-mention]");
  assert.equal(await chip.innerText(), "Courage");
  assert.equal(await editor.innerText(), "Hail Courage!");
  assert.equal(await chip.evaluate((el) => getComputedStyle(el).color), "rgb(255, 0, 0)");

  // Deselect and reselect the frame, then leave the spread and the app and come back:
  // the frame is rebuilt from the stored document each time.
  await clickPageMargin(page, "right");
  await page.locator("[data-page-side='right'] .ProseMirror[contenteditable='false']").waitFor();
  await editFrame(page, "right");
  assert.equal(await frameEditor(page, "right").innerText(), "Hail Courage!");
  await showSpread(page, 0);
  await showSpread(page, 1);
  await page.getByRole("navigation", { name: "Apps" }).getByRole("button", { name: "Home" }).click();
  await page.locator("[data-home-app='manuscripta']").click();
  await showSpread(page, 1);
  const rebuilt = frameEditor(page, "right").locator("span.term-mention");
  assert.equal(await frameEditor(page, "right").innerText(), "Hail Courage!");
  assert.deepEqual(await rebuilt.evaluate((el) => ({ type: el.dataset.type, color: getComputedStyle(el).color })), {
    type: "virtus",
    color: "rgb(255, 0, 0)",
  });

  // Escape hides the list and leaves the typed text; an unknown query says so.
  await editFrame(page, "right");
  await page.keyboard.press("End");
  await page.keyboard.type(" @zzz");
  assert.equal(await mentionPopup(page).innerText(), "No results");
  await page.keyboard.type(" @sword");
  await suggestionRows(page).first().waitFor();
  await page.keyboard.press("Escape");
  assert.equal(await mentionPopup(page).isVisible(), false);
  assert.equal(await frameEditor(page, "right").innerText(), "Hail Courage! @zzz @sword");
  assert.deepEqual(pageErrors, []);
});

e2eTest("a pasted font size keeps only its length, and a pasted link does not open while editing", async (e2e) => {
  const { page, pageErrors } = await openLayoutEditor(e2e);
  await showSpread(page, 1);
  const editor = await editFrame(page, "left");
  const paste = (html: string) =>
    editor.evaluate((el, text) => {
      const data = new DataTransfer();
      data.setData("text/html", text);
      data.setData("text/plain", "x");
      el.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    }, html);
  await paste(`<p><span style="font-size:'14pt'">Big</span></p>`);
  await page.keyboard.type("ger");
  const sized = editor.locator("span[style*='font-size']");
  assert.deepEqual(await sized.evaluateAll((els) => els.map((el) => (el as HTMLElement).style.fontSize)), ["14pt"]);
  assert.doesNotMatch((await sized.getAttribute("style")) ?? "", /['"]/);
  assert.equal(await sized.innerText(), "Bigger");
  assert.equal(await page.getByTitle("Font Size").inputValue(), "14");

  // A size that is not a plain length is dropped.
  await page.keyboard.press("Enter");
  await paste(`<p><span style="font-size: expression(alert(1))">odd</span></p>`);
  assert.equal(await sized.count(), 1);
  assert.equal(await page.getByTitle("Font Size").inputValue(), "12");

  // A pasted link is not followed by a click while editing.
  await page.keyboard.press("Enter");
  await paste(`<p><a href="https://example.test/away">away</a></p>`);
  const before = page.url();
  const popup = page.waitForEvent("popup", { timeout: 2000 }).then(
    (p) => p.url(),
    () => null,
  );
  await editor.locator("a", { hasText: "away" }).click();
  assert.equal(await popup, null, "a click on a link while editing opens nothing");
  assert.equal(page.url(), before);

  // The size survives the frame being rebuilt from the store.
  await showSpread(page, 0);
  await showSpread(page, 1);
  assert.equal(await frameEditor(page, "left").locator("span[style*='font-size: 14pt']").innerText(), "Bigger");
  assert.deepEqual(pageErrors, []);
});

e2eTest("a triangle drawn at half zoom lands where it was drawn, in page points", async (e2e) => {
  const { page, pageErrors } = await openLayoutEditor(e2e);
  await showSpread(page, 1);
  const zoomOut = page.getByRole("button", { name: "Zoom out" });
  for (let i = 0; i < 5; i++) await zoomOut.click();
  assert.equal(await page.locator("[data-zoom]").innerText(), "50%");

  await page.getByRole("button", { name: "+ Insert" }).click();
  await page.getByRole("menuitem", { name: /Poly Text Frame/ }).click();
  const sheet = await pageSheet(page, "right").boundingBox();
  assert.ok(sheet);
  const pointsPerPixel = 612 / sheet.width;
  // Whole screen pixels, so what the browser reports is exactly where the pointer was.
  const clicks = [
    [0.2, 0.2],
    [0.7, 0.25],
    [0.45, 0.6],
  ].map(([fx, fy]) => ({ x: Math.round(sheet.x + fx * sheet.width), y: Math.round(sheet.y + fy * sheet.height) }));
  for (const c of clicks) await page.mouse.click(c.x, c.y);
  await page.mouse.click(clicks[0].x + 1, clicks[0].y + 1); // near the first point: closes the polygon
  const expected = clicks.map((c) => ({ x: (c.x - sheet.x) * pointsPerPixel, y: (c.y - sheet.y) * pointsPerPixel }));

  const element = pageSheet(page, "right").locator("[data-element-type='polyText']");
  const drawn = await element.evaluate((el) => {
    const d = el.querySelector("clipPath path")?.getAttribute("d") ?? "";
    const points = [...d.matchAll(/(-?[\d.]+) (-?[\d.]+)/g)].map((m) => ({ x: Number(m[1]), y: Number(m[2]) }));
    const left = parseFloat(el.style.left);
    const top = parseFloat(el.style.top);
    return points.map((p) => ({ x: p.x + left, y: p.y + top }));
  });
  assert.equal(drawn.length, 3);
  drawn.forEach((p, i) => {
    assert.ok(Math.abs(p.x - expected[i].x) <= 0.5, `x of point ${i}: ${p.x} vs ${expected[i].x}`);
    assert.ok(Math.abs(p.y - expected[i].y) <= 0.5, `y of point ${i}: ${p.y} vs ${expected[i].y}`);
  });
  assert.equal(await page.locator("[data-draw-mode]").count(), 0);
  // The new element is selected: its properties show the box in whole points.
  assert.equal(
    await page.getByLabel("X", { exact: true }).inputValue(),
    String(Math.round(Math.min(...expected.map((p) => p.x)))),
  );
  assert.equal(
    await page.getByLabel("Y", { exact: true }).inputValue(),
    String(Math.round(Math.min(...expected.map((p) => p.y)))),
  );

  // Escape cancels a drawing; Backspace takes points back, so two points cannot close it.
  await page.getByRole("button", { name: "+ Insert" }).click();
  await page.getByRole("menuitem", { name: /Exclusion Zone/ }).click();
  for (const c of clicks) await page.mouse.click(c.x, c.y);
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Enter");
  assert.equal(await page.locator("[data-draw-mode='exclusion']").count(), 1);
  await page.keyboard.press("Escape");
  assert.equal(await page.locator("[data-draw-mode]").count(), 0);
  assert.equal(await page.locator("[data-element-type='exclusion']").count(), 0);
  assert.deepEqual(pageErrors, []);
});

e2eTest("the bottom layer dragged onto the top row becomes the topmost element", async (e2e) => {
  const { page, pageErrors } = await openLayoutEditor(e2e);
  await showSpread(page, 1);
  for (let i = 0; i < 2; i++) {
    await page.getByRole("button", { name: "+ Insert" }).click();
    await page.getByRole("menuitem", { name: /Image Placeholder/ }).click();
  }
  const rows = page.getByRole("list", { name: "Layers" }).locator("li");
  assert.deepEqual(await rows.allInnerTexts(), ["Image", "Image", "Text Frame"]);
  const frameId = await rows.nth(2).getAttribute("data-layer-id");

  await rows.nth(2).dragTo(rows.nth(0));
  assert.deepEqual(await rows.allInnerTexts(), ["Text Frame", "Image", "Image"]);
  const zIndexes = await pageSheet(page, "right")
    .locator("[data-element-id]")
    .evaluateAll((els) =>
      els.map((el) => ({ id: el.getAttribute("data-element-id"), z: Number((el as HTMLElement).style.zIndex) })),
    );
  const frameZ = zIndexes.find((e) => e.id === frameId)?.z;
  assert.equal(frameZ, 2);
  assert.ok(
    zIndexes.every((e) => e.id === frameId || e.z < 2),
    JSON.stringify(zIndexes),
  );

  // Dropping a row on itself changes nothing.
  await rows.nth(1).dragTo(rows.nth(1));
  assert.deepEqual(await rows.allInnerTexts(), ["Text Frame", "Image", "Image"]);
  assert.deepEqual(pageErrors, []);
});

e2eTest("zoom stops at 25 % and 200 %, with the buttons disabled there", async (e2e) => {
  const { page, pageErrors } = await openLayoutEditor(e2e);
  const zoomOut = page.getByRole("button", { name: "Zoom out" });
  const zoomIn = page.getByRole("button", { name: "Zoom in" });
  const shown = () => page.locator("[data-zoom]").innerText();
  const sheetWidth = async () => (await pageSheet(page, "right").boundingBox())?.width ?? 0;
  const fullWidth = await sheetWidth();
  for (let i = 0; i < 7; i++) await zoomOut.click();
  assert.equal(await shown(), "30%");
  assert.equal(await zoomOut.isEnabled(), true);
  await zoomOut.click();
  assert.equal(await shown(), "25%");
  assert.equal(await zoomOut.isDisabled(), true);
  assert.ok(Math.abs((await sheetWidth()) / fullWidth - 0.25) < 0.01);
  for (let i = 0; i < 18; i++) await zoomIn.click();
  assert.equal(await shown(), "200%");
  assert.equal(await zoomIn.isDisabled(), true);
  assert.deepEqual(pageErrors, []);
});

// A 1×1 PNG.
const PNG = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==",
  "base64",
);

e2eTest(
  "the insert menu adds text frames and images from files, and reports a file too large or not an image",
  async (e2e) => {
    const { page, pageErrors } = await openLayoutEditor(e2e);
    const insertFile = async (file: { name: string; mimeType: string; buffer: Buffer }) => {
      await page.getByRole("button", { name: "+ Insert" }).click();
      const [chooser] = await Promise.all([
        page.waitForEvent("filechooser"),
        page.getByRole("menuitem", { name: /Image from File/ }).click(),
      ]);
      await chooser.setFiles(file);
    };
    const images = pageSheet(page, "right").locator("img.manuscripta-image");

    await insertFile({ name: "huge.png", mimeType: "image/png", buffer: Buffer.alloc(10 * 1024 * 1024 + 1) });
    await page.getByRole("alert").getByText('"huge.png" is larger than 10 MB').waitFor();
    await insertFile({ name: "notes.png", mimeType: "image/png", buffer: Buffer.from("not a picture") });
    await page.getByRole("alert").getByText('"notes.png" is not an image this app can show.').waitFor();
    assert.equal(await images.count(), 0);

    // A text frame inserted on a left page sits at the document's left margin, not mirrored.
    await showSpread(page, 1);
    await clickPageMargin(page, "left");
    await page.getByRole("button", { name: "+ Insert" }).click();
    await page.getByRole("menuitem", { name: /^Text Frame/ }).click();
    const frames = pageSheet(page, "left").locator("[data-element-type='textFrame']");
    assert.deepEqual(
      await frames.evaluateAll((els) =>
        els.map((el) => [(el as HTMLElement).style.left, (el as HTMLElement).style.width]),
      ),
      [
        ["54px", "486px"],
        ["72px", "486px"],
      ],
    );

    await clickPageMargin(page, "right");
    await insertFile({ name: "dot.png", mimeType: "image/png", buffer: PNG });
    await images.waitFor();
    assert.match((await images.getAttribute("src")) ?? "", /^data:image\/png;base64,/);
    assert.equal(await page.getByRole("alert").count(), 0);
    const box = await pageSheet(page, "right")
      .locator("[data-element-type='image']")
      .evaluate((el) => ({
        left: el.style.left,
        top: el.style.top,
        width: el.style.width,
        height: el.style.height,
      }));
    assert.deepEqual(box, { left: "153px", top: "198px", width: "306px", height: "237.6px" });
    assert.deepEqual(pageErrors, []);
  },
);

e2eTest("closing the page with a layout asks first; without one it does not", async (e2e) => {
  const { page } = await openLayoutEditor(e2e);
  const dialogs: string[] = [];
  page.on("dialog", (dialog) => {
    dialogs.push(dialog.type());
    void dialog.dismiss();
  });
  await page.close({ runBeforeUnload: true });
  await page.waitForEvent("dialog").catch(() => {});
  assert.deepEqual(dialogs, ["beforeunload"]);
  assert.equal(page.isClosed(), false, "dismissing the warning keeps the page open");

  const fresh = await e2e.openPage("visitor");
  const freshDialogs: string[] = [];
  fresh.page.on("dialog", (dialog) => {
    freshDialogs.push(dialog.type());
    void dialog.accept();
  });
  await fresh.page.mouse.click(5, 5);
  // A warning would come before the page closes.
  const closed = fresh.page.waitForEvent("close");
  await fresh.page.close({ runBeforeUnload: true });
  await closed;
  assert.deepEqual(freshDialogs, []);
});
