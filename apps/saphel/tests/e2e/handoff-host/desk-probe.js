// Runs inside the real desktop host (its test build injects this script when
// the document has loaded), after the shared desk kit, through the page's
// own controls. Phase "tokens": sign in; in PDA, Aria's sheet asks
// ZUZUDAVEDO for a token; while the panel is open the sheet behind it turns
// to Bel's, and the token made is saved; then Aria's token is changed again
// with no sheet open at all. Each time the panel closes, Bel's sheet (when
// shown) stays as it was, and ZUZUDAVEDO opened afterwards shows its browser.
// The test reads the persona files. Phase "restart" (a new start on the same
// home): the sketched prop of the workspace, opened first thing in
// ZUZUDAVEDO, shows its solid and no box in place of its shape.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;
  const { check, waitFor, $, all, button, signIn, runPhase } = window.__desk;
  const card = (name) =>
    all("[data-persona-card]").find((c) => $("[data-persona-name]", c)?.textContent === name) || null;
  const sheetName = () => $("[data-sheet-name]")?.textContent ?? null;
  const panel = () => $("[data-fabricator-satellite]");

  async function openSheet(name) {
    const listed = await waitFor(`${name} in the persona list`, () => card(name), 20000);
    button("Open", listed).click();
    await waitFor(`${name}'s sheet`, () => sheetName() === name, 20000);
  }

  async function closeSheet() {
    button("Close").click();
    await waitFor("the persona list", () => !sheetName() && card("Aria"));
  }

  /** The token's editor in the panel: a sculpted meeple with `cubes` cubes. */
  async function makeToken(cubes) {
    (await waitFor("the token's types", () => $(".fabricator-type[data-type='sculpted-meeple']", panel()))).click();
    await waitFor("the editor", () => $("[data-fabricator-overlay]"), 20000);
    for (let made = 1; made <= cubes; made++) {
      (await waitFor("the cube button", () => $("button[aria-label='Add Cube']"))).click();
      await waitFor(`${made} cubes in the list`, () => all("[data-primitive]").length === made);
    }
  }

  async function saveToken() {
    button("Save (Enter)").click();
    await waitFor("the panel to close after the save", () => !panel(), 30000);
    check("the token's save leaves no failure", !$(".fabricator-failure"));
  }

  /** Opens ZUZUDAVEDO from the app menu; gives its screen once shown. */
  async function openZuzudavedo() {
    $("button[aria-label='Open App']").click();
    (
      await waitFor("ZUZUDAVEDO in the app menu", () =>
        all("[role=menuitem]").find((item) => item.textContent.trim() === "ZUZUDAVEDO"),
      )
    ).click();
    return waitFor("ZUZUDAVEDO", () => $("[data-fabricator-screen]"), 20000);
  }

  /** ZUZUDAVEDO opened anew shows its browser, not an editor left over; its tab is closed again and PDA shown. */
  async function zuzudavedoOpensOnBrowser(when) {
    const screen = await openZuzudavedo();
    check(
      `ZUZUDAVEDO opens on its browser ${when}`,
      screen.dataset.fabricatorScreen === "browser" && !$("[role=alertdialog]"),
      screen.dataset.fabricatorScreen,
    );
    await waitFor("the workspace's prop in the browser", () =>
      all(".fabricator-tile strong").some((e) => e.textContent === SETTINGS.sketched),
    );
    $("[data-tab='fabricator'] button[aria-label='Close ZUZUDAVEDO']").click();
    await waitFor("ZUZUDAVEDO's tab to close", () => !$("[data-tab='fabricator']"));
    $("[data-tab='pda']").click();
    await waitFor("the PDA screen", () => $("[data-screen='pda']"));
  }

  async function tokens() {
    await signIn(SETTINGS);
    $("[data-home-app='pda']").click();
    await waitFor("the PDA screen", () => $("[data-screen='pda']"), 30000);

    // Made for Aria; Bel's sheet is the one open when it is saved.
    await openSheet("Aria");
    button("+ Create Meeple").click();
    await waitFor("the panel for Aria's token", panel);
    await makeToken(1);
    await closeSheet();
    await openSheet("Bel");
    await saveToken();
    check("Bel's sheet is still shown", sheetName() === "Bel", sheetName());
    check("Bel's sheet shows no token", !$("[data-meeple]"));
    check("Bel's sheet has nothing unsaved", !$("[data-sheet-unsaved]"));
    await zuzudavedoOpensOnBrowser("after a token made behind another sheet");

    // Aria's token changed with no sheet open when it is saved.
    await closeSheet();
    await openSheet("Aria");
    (await waitFor("Aria's token", () => $("[data-meeple]"))).querySelector("button").click();
    await waitFor("the panel for Aria's token", panel);
    await makeToken(2);
    await closeSheet();
    await saveToken();
    check("no sheet is open", !sheetName());
    await zuzudavedoOpensOnBrowser("after a token made with no sheet open");
    await openSheet("Aria");
    check("Aria's sheet shows her token", $("[data-meeple]"));
  }

  async function restart() {
    await waitFor("the shell", () => $("nav[aria-label='Apps']"), 30000);
    await openZuzudavedo();
    const tile = await waitFor("the sketched prop's tile", () =>
      all(".fabricator-tile").find((t) => $("strong", t)?.textContent === SETTINGS.sketched),
    );
    tile.click();
    (await waitFor("Edit", () => button("Edit"))).click();
    const view = await waitFor(
      "the editor's view",
      () => $("[data-fabricator-overlay]") && $(".fabricator-viewport"),
      20000,
    );
    await waitFor("the solid built", () => view.dataset.solid, 60000);
    check("the sketched prop shows its solid", view.dataset.solid === "shown", view.dataset.solid);
    // The ghost preview is drawn again once the inflation module is there.
    await waitFor("the preview with the sketched shape", () => view.dataset.previewFailures === "0", 30000).catch(
      () => {},
    );
    check(
      "no box stands in for the sketched shape",
      view.dataset.previewFailures === "0",
      view.dataset.previewFailures,
    );
    check("the editor shows no failure", !$(".fabricator-failure"), $(".fabricator-failure")?.textContent);
  }

  void runPhase(SETTINGS.phase, SETTINGS.phase === "tokens" ? tokens : restart);
})();
