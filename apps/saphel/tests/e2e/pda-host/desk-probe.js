// Runs inside the real desktop host (its test build injects this script when
// the document has loaded) and works through PDA's own controls only. Phase
// "author": sign in, create "Rook" through the five-step wizard with luck at
// −1, try to import a ".per" file of version "2.0", then in SCAENA create a
// party, add Rook to the scene, drag it into the party and move its momentum.
// Phase "reopen" (a new start of the host on the same home): the tracker
// shows Rook in the party with the momentum it was left with. The test puts
// the desk kit (desk-kit.js) ahead of it and fills in the settings below.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;

  const { check, waitFor, until, frames, readJson, $, all, button, type, typeTaken, done } = window.__desk;
  /** The button with this hint. */
  const titled = (title, within = document) => all("button", within).find((b) => b.title === title);
  const text = (selector, within) => $(selector, within)?.textContent ?? null;

  async function signIn() {
    (await waitFor("[ SIGN IN ]", () => button("[ SIGN IN ]"), 30000)).click();
    const form = await waitFor("the sign-in form", () => $("[data-view='login'] form"));
    type($("input[name=email]", form), SETTINGS.email);
    type($("input[name=password]", form), SETTINGS.password);
    form.requestSubmit();
  }

  async function openPda() {
    await waitFor("the shell", () => $("nav[aria-label='Apps']"), 30000);
    const tile = $("[data-home-app='pda']");
    if (tile) tile.click();
    await waitFor("the PDA screen", () => $("[data-screen='pda']"), 30000);
  }

  async function next(step) {
    const go = await waitFor(`"Next →" on ${step}`, () => button("Next →"));
    check(`"Next →" is enabled on ${step}`, !go.disabled);
    go.click();
  }

  async function createRook() {
    (await waitFor("New Persona", () => button("New Persona"))).click();
    const nomen = await waitFor("the nomen field", () => $("[data-wizard-step='identity'] input"));
    check("the nomen field takes the focus", document.activeElement === nomen);
    check('"Next →" waits for a nomen', button("Next →").disabled);
    type(nomen, "Rook");
    await waitFor("the preview", () => text("[data-wizard-preview]") === "Rook");
    await next("Identity");
    await waitFor("Tovrinborn", () => $("[data-wizard-step='tovrinborn']"));
    await next("Tovrinborn");
    await waitFor("SPARKLE", () => $("[data-wizard-step='sparkle']"));
    all("button")
      .find((b) => b.getAttribute("aria-label") === "Lower Luck")
      .click();
    await waitFor("the points after lowering luck", () =>
      text("[data-sparkle-header]")?.startsWith("Points Available: 3 (2 free, +1 from trades)"),
    );
    check("luck reads −1", text("[data-sparkle-value='luck']") === "−1", text("[data-sparkle-value='luck']"));
    await next("SPARKLE");
    await waitFor("Creation System", () => $("[data-wizard-step='creation-system']"));
    await next("Creation System");
    const confirm = await waitFor("Confirm", () => $("[data-wizard-step='confirm']"));
    check("the confirmation shows luck at −1", text("[data-sparkle-chip='luck']", confirm) === "L: −1");
    button("Create Persona").click();
    const name = await waitFor("the sheet", () => $("[data-sheet-name]"), 20000);
    check("the sheet of Rook shows", name.textContent === "Rook", name.textContent);
    check("the sheet is saved", !$("[data-sheet-unsaved]"));
    button("Close").click();
    await waitFor("Rook in the list", () => all("[data-persona-name]").some((e) => e.textContent === "Rook"));
  }

  async function importNewerVersion() {
    const picker = await waitFor("the import picker", () => $("input[data-persona-import]"));
    const file = new File([JSON.stringify({ version: "2.0", persona: { name: { nomen: "Future" } } })], "future.per");
    const chosen = new DataTransfer();
    chosen.items.add(file);
    picker.files = chosen.files;
    picker.dispatchEvent(new Event("change", { bubbles: true }));
    const error = await waitFor("the import error", () => $("[data-pda-error-text]"));
    check(
      "the import failure is shown",
      error.textContent === "Import failed: Unsupported .per file version: 2.0",
      error.textContent,
    );
    check("the file picker was cleared", picker.value === "", picker.value);
    button("Back").click();
    await waitFor("the list again", () => all("[data-persona-name]").some((e) => e.textContent === "Rook"));
    check(
      "the failed import added no persona",
      all("[data-persona-card]").length === 1,
      all("[data-persona-card]").length,
    );
  }

  /** A drag as the pointer makes it: the page draws a frame between the events. */
  async function drag(source, target) {
    const data = new DataTransfer();
    const fire = async (element, type) => {
      element.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
      await frames(1);
    };
    await fire(source, "dragstart");
    await fire(target, "dragenter");
    await fire(target, "dragover");
    await fire(target, "drop");
    await fire(source, "dragend");
  }

  const rookRow = () => all("[data-tracker-row]").find((r) => text("[data-tracker-name]", r) === "Rook");
  const party = () => all("[data-cohors]").find((c) => text("[data-cohors-name]", c) === "Wolves");

  async function buildParty() {
    $("[data-pda-tab='scaena']").click();
    await waitFor("the party tracker", () => $("[data-cohortes-panel]"));
    (await waitFor("+ Party", () => button("+ Party"))).click();
    const dialog = await waitFor("the party dialog", () => $("[data-scaena-dialog='create-cohors']"));
    await typeTaken($("input[placeholder='The Silver Blades...']", dialog), "Wolves");
    button("Create", dialog).click();
    await waitFor("the party", party);
    titled("Add character to scene").click();
    const add = await waitFor("Rook in the add dialog", () => $("[data-add-persona]"));
    add.click();
    const lone = await waitFor("Rook as a lone operative", () => {
      const row = rookRow();
      return row && row.closest("[data-lone-group]") ? row : null;
    });
    await drag(lone, party());
    await waitFor("Rook in the party", () => rookRow()?.closest("[data-cohors]") === party());
    rookRow().querySelector("[data-tracker-mtm]").click();
    const editor = await waitFor("the momentum editor", () => $("[data-momentum-editor]"));
    button("+5", editor).click();
    await waitFor("the momentum of 5", () => text("[data-tracker-momentvm]", rookRow()) === "5");
    button("+1", editor).click();
    await waitFor("the momentum of 6", () => text("[data-tracker-momentvm]", rookRow()) === "6");
    (await waitFor("ACCRVE", () => all("button", rookRow()).find((b) => b.title.startsWith("ACCRVE +")))).click();
    await waitFor("the momentum of 7", () => text("[data-tracker-momentvm]", rookRow()) === "7");
    check("the row shows 7 filled cells", all("[data-cell='filled']", rookRow()).length === 7);
    // The party and the momentum are in the campaign's files before the host goes.
    const campaign = `${SETTINGS.workspace}/fabulae/tale`;
    await until("the party and the momentum in the campaign's files", async () => {
      const [cohortes, states] = await Promise.all([
        readJson(`${campaign}/cohortes.json`),
        readJson(`${campaign}/persona-state.json`),
      ]);
      const wolves = cohortes?.cohortes?.find((c) => c.name === "Wolves");
      const saved = states?.states ?? {};
      return (
        wolves?.members?.length === 1 &&
        cohortes.scenePersonaIds?.length === 1 &&
        Object.values(saved).some((state) => state.momentvm === 7)
      );
    });
  }

  async function author() {
    await signIn();
    await openPda();
    await createRook();
    await importNewerVersion();
    await buildParty();
  }

  async function reopen() {
    await openPda();
    const scaena = await waitFor("the SCAENA tab", () => $("[data-pda-tab='scaena']"));
    scaena.click();
    await waitFor("the party after the restart", party);
    const row = await waitFor("Rook in the party after the restart", () =>
      rookRow()?.closest("[data-cohors]") === party() ? rookRow() : null,
    );
    // The persona states are read after the parties: the row shows the momentum once they are in.
    const momentum = await until("Rook's momentum as it was left", () =>
      text("[data-tracker-momentvm]", row) === "7" ? "7" : null,
    ).catch(() => text("[data-tracker-momentvm]", row));
    check("Rook's momentum is as it was left", momentum === "7", momentum);
    check(
      "the party counts one member",
      text("[data-cohors-sub]", party())?.includes("1 member"),
      text("[data-cohors-sub]", party()),
    );
    check("Rook is no lone operative", !all("[data-lone-group] [data-tracker-row]").length);
  }

  try {
    if (SETTINGS.phase === "author") await author();
    else await reopen();
    check("the page raised no errors", window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
    check(`phase ${SETTINGS.phase} ran to the end`, true);
  } catch (error) {
    check(`phase ${SETTINGS.phase} ran to the end`, false, error && error.message ? error.message : error);
  }
  done();
})();
