// Runs inside the real desktop host (its test build injects this script when
// the document has loaded) on a workspace a careless or hostile user left
// behind, and works through the page's own controls only: sign in, open
// DUDEZI, RERIDE, ZORAZ and PDA, and check that each names the files it
// could not read and shows the rest; then switch between the tabs (DUDEZI
// then shows inside the PDA and has none of its own) and check that each
// switch is done within a second. The test puts the desk kit
// (desk-kit.js) ahead of it and fills in the settings below.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;

  const { check, sleep, waitFor, $, all, button, type, done } = window.__desk;
  const skippedNamed = (file) => $(`[data-skipped-file="${file}"]`)?.textContent ?? null;

  async function signIn() {
    (await waitFor("[ SIGN IN ]", () => button("[ SIGN IN ]"), 60000)).click();
    const form = await waitFor("the sign-in form", () => $("[data-view='login'] form"));
    type($("input[name=email]", form), SETTINGS.email);
    type($("input[name=password]", form), SETTINGS.password);
    await sleep(50);
    form.requestSubmit();
    await waitFor("the shell", () => $("nav[aria-label='Apps']"), 60000);
  }

  /** Opens an app from the home screen and waits for its screen. */
  async function openFromHome(app, marker) {
    $("[data-tab='home']").click();
    (await waitFor(`the ${app} tile`, () => $(`[data-home-app='${app}']`))).click();
    return waitFor(`the ${app} screen`, () => $(marker), 30000);
  }

  async function rerideNamesItsFiles() {
    await openFromHome("reride", ".reride-sidebar");
    await waitFor("the packs", () => all(".reride-pack-button").length > 0);
    const outside = await waitFor("the pack folder that leads outside, named", () => skippedNamed("localfrag/Outside"));
    check(
      "RERIDE names the pack folder that leads out of the workspace",
      outside.includes("leads outside the workspace folder"),
      outside,
    );
    const packs = all(".reride-pack-name").map((e) => e.textContent);
    check("only the pack inside the workspace is listed", packs.join("|") === "Core", packs.join("|"));
    check("the pack outside never shows", !document.body.innerText.includes(SETTINGS.outsidePackName));
    const tagFile = skippedNamed("localfrag/Core/tags/x.json");
    check(
      "the pack list names the tag file that is not a record",
      tagFile?.includes("does not hold a JSON object"),
      tagFile,
    );

    all(".reride-pack-button")[0].click();
    (await waitFor("the kind tabs", () => $("button[title='Tags']"))).click();
    const unread = await waitFor("the unread tags named", () => $("[data-unread-kind='tags']"));
    check(
      "the open pack names the file that kept its tags out",
      unread.textContent.includes("localfrag/Core/tags/x.json"),
    );
    check('the tags are not shown as "No tags yet"', !document.body.innerText.includes("No tags yet"));
    $("button[title='Gambits']").click();
    await waitFor("the gambit of the pack", () => all(".record-row-name").some((e) => e.textContent === "Strike"));
  }

  async function pdaNamesItsFiles() {
    await openFromHome("pda", "[data-screen='pda']");
    await waitFor("Rook", () => all("[data-persona-name]").some((e) => e.textContent === "Rook"), 30000);
    const big = skippedNamed(`personae/${SETTINGS.bigPersonaFile}`);
    check("PDA names the character file that is too large, with its size", big?.includes("holds 50.0 MiB"), big);
    const names = all("[data-persona-name]")
      .map((e) => e.textContent)
      .sort();
    check("the other personae are listed", names.join("|") === "Rook|Tome", names.join("|"));
  }

  /** A large persona within the bound opens, and the page goes on answering meanwhile. */
  async function openLargePersona() {
    let last = performance.now();
    let longest = 0;
    const ticker = setInterval(() => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
    }, 20);
    const started = performance.now();
    $(`[data-persona-card='${SETTINGS.tomeId}'] button`).click();
    await waitFor("Tome's sheet", () => $("[data-sheet-name]")?.textContent === "Tome", 30000);
    const opened = performance.now() - started;
    clearInterval(ticker);
    const note = $("[data-sheet-too-long='backstory']");
    check(
      "the backstory too long to edit is kept out of its field and said so",
      note && !$("[data-sheet-section='backstory'] textarea"),
    );
    report({
      type: "line",
      text: `opening Tome (12 MB): sheet after ${Math.round(opened)} ms, longest stall ${Math.round(longest)} ms (goal: within 1000 ms)`,
    });
    check("opening the large persona never held the page up for a second", longest < 1000, `${Math.round(longest)} ms`);
  }

  async function zorazNamesItsFiles() {
    await openFromHome("nexus", "[data-screen='nexus']");
    await waitFor("Tale", () => $(`[data-zoraz-fabula='${SETTINGS.campaignId}']`));
    const cut = await waitFor("the campaign file cut short, named", () => skippedNamed("fabulae/broken.json"));
    check("ZORAZ names the campaign file that was cut short", cut.includes("is not valid JSON"), cut);
  }

  async function dudeziListsItsMaps() {
    await openFromHome("mundus", "[data-mundus-view]");
    (await waitFor("the map chooser", () => $("[data-map-chooser]"))).click();
    const entry = await waitFor("the campaign's map", () => $(`[data-map-id='${SETTINGS.mapId}']`), 30000);
    check("DUDEZI lists the campaign's map", entry.textContent.startsWith("Harbour"), entry.textContent);
    $("[data-map-chooser]").click();
  }

  /** Each tab switch is done (the screen of the app is there) within a second. */
  async function switchTabs() {
    const screens = [
      ["reride", ".reride-sidebar"],
      ["pda", "[data-screen='pda']"],
      ["nexus", "[data-screen='nexus']"],
      ["home", "[data-home-app]"],
    ];
    const times = [];
    for (let round = 0; round < 2; round += 1) {
      for (const [app, marker] of screens) {
        const started = performance.now();
        $(`[data-tab='${app}']`).click();
        try {
          await waitFor(`the ${app} screen after its tab was chosen`, () => $(marker), 1000);
        } catch (error) {
          check(`switching to ${app} is done within a second`, false, error.message);
          return;
        }
        times.push(`${app} ${Math.round(performance.now() - started)} ms`);
      }
    }
    check("every tab switch is done within a second", true, times.join(", "));
    report({ type: "line", text: `tab switches (goal: each within 1000 ms): ${times.join(", ")}` });
  }

  const report = window.__desk.report;
  try {
    await signIn();
    await dudeziListsItsMaps();
    await rerideNamesItsFiles();
    await zorazNamesItsFiles();
    await pdaNamesItsFiles();
    await openLargePersona();
    await switchTabs();
    check("the page raised no errors", window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
    check("phase hostile ran to the end", true);
  } catch (error) {
    check("phase hostile ran to the end", false, error && error.message ? error.message : error);
  }
  done();
})();
