// Runs inside the real desktop host (its test build injects this script when
// the document has loaded): every app screen, the DUDEZI tool bar with its
// More menu, the in-world prop editor, the prop editor and the persona
// wizard, each at 800x600 and at 1400x900. On each, every control must lie
// whole inside the window and no two controls may lie over each other, read
// from the page's own element boxes (layout-faults.js); a picture of each is
// kept. What needs a hand from outside (resizing the window, keeping the
// web view's picture) is asked of the test through the mailbox. The test puts
// the desk kit (desk-kit.js) and layout-faults.js ahead of it and fills in the
// settings below.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;

  const { report, check, waitFor, $, all, button, type, asker, register, done } = window.__desk;

  const ask = asker(SETTINGS.mailbox, SETTINGS.label);

  const size = () => `${innerWidth}x${innerHeight}`;
  const byTitle = (title, within = document) => all("button", within).find((b) => b.title === title);

  /**
   * The screen as it stands now: waits for its controls to settle into a
   * layout without faults (fonts, folding into More), then reports what is
   * still wrong, and keeps a picture.
   */
  async function fits(what) {
    const faults = () => window.__layoutFaults();
    await waitFor(`${what} laid out`, () => faults().length === 0, 4000).catch(() => {});
    const found = faults();
    check(
      `${size()} ${what}: every control lies inside the window, none over another`,
      found.length === 0,
      found.join("\n  "),
    );
    const name = `fit-${what}-${size()}`;
    const file = `${SETTINGS.shots}/${name}.png`;
    report({ type: "snapshot", path: file });
    const kept = await ask("keep-picture", { file, name });
    check(`${size()} ${what}: the picture was kept`, kept.endsWith(`${name}.png`), kept);
  }

  /** An app's screen, from its tab or else from the home screen. */
  async function show(app, marker) {
    const tab = $(`[data-tab='${app}']`);
    if (tab) tab.click();
    else {
      $("[data-tab='home']").click();
      (await waitFor(`${app} on the home screen`, () => $(`[data-home-app='${app}']`))).click();
    }
    return waitFor(`the ${app} screen`, () => $(marker), 20000);
  }

  /** What the screens show: a campaign with a map, a pack with a tag, a layout document. */
  async function prepare() {
    await register(SETTINGS.user);
    await waitFor("the shell", () => $("nav[aria-label='Apps']"), 20000);
    await show("nexus", "[data-screen='nexus']");
    (await waitFor("+ New FABVLA", () => button("+ New FABVLA"))).click();
    const dialog = await waitFor("the Create FABVLA dialog", () => $("[data-zoraz-dialog]"));
    type($("input[placeholder='NOMEN...']", dialog), "Tabula Rasa");
    await waitFor("Create enabled", () => !button("Create", dialog).disabled);
    button("Create", dialog).click();
    await waitFor("the campaign", () => $("[data-zoraz-card]"));

    await show("mundus", "[data-mundus-view] .mundus-ready[data-ready='true']");
    (await waitFor("+ Create New Map", () => button("+ Create New Map", $("[data-no-map]")))).click();
    type(await waitFor("the map name", () => $("input[placeholder='My Map...']")), "Campus");
    await waitFor("Create enabled", () => !$(".mundus-dialog-buttons .mundus-primary").disabled);
    $(".mundus-dialog-buttons .mundus-primary").click();
    await waitFor("the new map", () => !$("[data-no-map]") && $(".mundus-viewport canvas"), 20000);

    await show("reride", ".reride-screen");
    (await waitFor("+ Create Fragmentum", () => button("+ Create Fragmentum"))).click();
    const packDialog = await waitFor("the pack dialog", () => $("[role='dialog'][aria-label='Create Fragmentum']"));
    type($("input", packDialog), "Bestiary");
    button("OK", packDialog).click();
    (await waitFor("the Tags kind", () => byTitle("Tags"))).click();
    await waitFor("the tag list", () => $(".reride-kind-bar")?.textContent.startsWith("Tags (0)"));
    button("+ Add").click();
    await waitFor("the tag editor", () => $("[placeholder='HIGH CONSENSUS (LATIN)']"));

    await show("manuscripta", "[data-manuscripta]");
    (await waitFor("New Document", () => button("New Document"))).click();
    await waitFor("the layout editor", () => $("[data-manuscripta='editor']"));
  }

  async function tour() {
    $("[data-tab='home']").click();
    await waitFor("the home screen", () => $("[data-home-app='nexus']"));
    await fits("home");
    await show("nexus", "[data-screen='nexus'] [data-zoraz-card]");
    await fits("zoraz");
    await show("reride", "[placeholder='HIGH CONSENSUS (LATIN)']");
    await fits("reride");
    await show("codex", "[data-screen='codex'] [data-codex-count]");
    await fits("codex");
    await show("archiva", "[data-screen='archiva']");
    await fits("dedezav");

    // A text frame being edited brings the formatting tool bar.
    await show("manuscripta", "[data-manuscripta='editor']");
    const frame = await waitFor("a text frame", () => $("[data-page-side='right'] [data-element-type='textFrame']"));
    frame.click();
    const text = await waitFor("the frame's editor", () =>
      $("[data-page-side='right'] .ProseMirror[contenteditable='true']"),
    );
    text.focus();
    await waitFor("the formatting tool bar", () => $("[role='toolbar'][aria-label='Text formatting']"));
    await fits("dozuzadoriz");

    // The prop browser, then the prop editor on a new sculpted object.
    await show("fabricator", "[data-fabrica-browser]");
    await fits("zuzudavedo");
    button("Create New").click();
    (await waitFor("the type choice", () => $(".fabricator-type[data-type='sculpted-object']"))).click();
    await waitFor("the prop editor", () => $("[data-fabricator-overlay]"), 20000);
    await fits("zuzudavedo-editor");
    byTitle("Back (Esc)").click();
    await waitFor("the prop browser again", () => $("[data-fabrica-browser]"));

    // DUDEZI with its map: the tool bar, and its More menu when it has one.
    await show("mundus", "[data-mundus-view] .mundus-ready[data-ready='true']");
    await fits("dudezi");
    const bar = $("[role='toolbar'][aria-label='DUDEZI tools']");
    const more = () =>
      all("button", bar).find((b) => b.textContent.trim() === "More" && !b.closest("[aria-hidden='true']"));
    if (more()) {
      more().click();
      await waitFor("the More menu", () => $("[role='menu']", bar));
      await fits("dudezi-more");
    }
    const tools = all("[data-tool]", bar).map((b) => b.dataset.tool);
    check(`${size()} DUDEZI: every tool is on the bar or in its More menu`, tools.length === 8, tools.join(" "));
    if (more()?.getAttribute("aria-expanded") === "true") {
      more().click();
      await waitFor("the More menu to close", () => !$("[role='menu']", bar));
    }

    // A prop made in place: the in-world editor over the view.
    const zuzudavedo = () => $("[data-tool='fabricate']");
    if (!zuzudavedo()) more().click();
    (await waitFor("the Zuzudavedo tool", zuzudavedo)).click();
    const panel = await waitFor("the ZUZUDAVEDO panel", () => $("[data-fabricator-satellite]"), 10000);
    (await waitFor("Create New", () => button("Create New", panel))).click();
    (await waitFor("the type choice", () => $(".fabricator-type[data-type='sculpted-meeple']", panel))).click();
    const editor = await waitFor("the in-world editor", () => $("[data-in-world-editor]"), 20000);
    await fits("dudezi-in-world-editor");
    button("Cancel", editor).click();
    await waitFor("the editor to close", () => !$("[data-in-world-editor]"));
    const browser = await waitFor("the prop browser", () => $("[data-fabricator-satellite] [data-fabrica-browser]"));
    $("button[aria-label='Close']", browser).click();
    await waitFor("the ZUZUDAVEDO panel to close", () => !$("[data-fabricator-satellite]"));

    // PDA: the wizard at its SPARKLE step, then SCAENA; its tab is closed again
    // (while PDA is open, DUDEZI shows inside it).
    await show("pda", "[data-screen='pda']");
    (await waitFor("New Persona", () => button("New Persona"))).click();
    type(await waitFor("the nomen field", () => $("[data-wizard-step='identity'] input")), "Rook");
    for (const step of ["tovrinborn", "sparkle"]) {
      (await waitFor("Next →", () => button("Next →") && !button("Next →").disabled && button("Next →"))).click();
      await waitFor(`the ${step} step`, () => $(`[data-wizard-step='${step}']`));
    }
    await fits("pda-wizard");
    button("Cancel").click();
    $("[data-pda-tab='scaena']").click();
    await waitFor("the party tracker", () => $("[data-cohortes-panel]"), 20000);
    await fits("pda-scaena");
    $("[data-pda-tab='persona']").click();
    $("[data-tab='pda'] [aria-label='Close PDA']").click();
    await waitFor("the PDA tab to close", () => !$("[data-tab='pda']"));
  }

  try {
    await prepare();
    for (const [width, height] of SETTINGS.sizes) {
      await ask("resize", { width, height });
      await waitFor(`a ${width}x${height} window`, () => innerWidth === width && innerHeight === height);
      await tour();
    }
  } catch (error) {
    check("probe ran to the end", false, error && error.message ? `${error.message} ${error.stack}` : error);
  }
  await ask("done").catch(() => {});
  done();
})();
