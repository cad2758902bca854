// Runs inside the real desktop host (its test build), after the shared desk
// kit: a map is taken along every path between the screens, and after each
// its file must be byte for byte what it was and the view must show what the
// file holds. Phase "build": sign up, make two campaigns, make a map in
// DUDEZI, sculpt, paint, water it and place two props; then another app and
// back, PDA's SCAENA opened and closed, DUDEZI closed and reopened, a prop
// edited in place and left. Each later phase starts the host anew on the same
// home, where the map opens by itself as it was: "campaign" changes the
// campaign and back; "crowded" fills another map to the most props it holds
// and gives it the longest name, which saves, opens again and refuses one more. A prop made in ZUZUDAVEDO
// and a persona's sheet saved in PDA open after each path as saved.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;
  const { check, waitFor, $, all, button, type, done } = window.__desk;
  const world = () => window.__saphelWorld;
  const state = () => world().store.getState();
  const view = () => $("[data-mundus-view]");

  async function openApp(name) {
    const nav = await waitFor("the shell", () => $("nav[aria-label='Apps']"), 30000);
    const tab = all("[role=tab], button", nav).find((b) => (b.title || "") === name);
    if (tab) tab.click();
    else {
      $("button[aria-label='Open App']").click();
      (
        await waitFor(`${name} in the app menu`, () =>
          all("[role=menuitem]").find((i) => i.textContent.trim() === name),
        )
      ).click();
    }
  }

  function closeApp(name) {
    $(`button[aria-label='Close ${name}']`).click();
  }

  /** The open map as the file would hold it, props without their ids (new on every opening). */
  function comparable(document) {
    return JSON.stringify({
      name: document.metadata.name,
      metrica: document.metadata.metrica,
      tiles: document.tiles,
      objects: document.objects,
      fabricae: document.fabricae.map((entry) => ({ ...entry, id: undefined })),
    });
  }

  /**
   * Waits until the map is open in a view other than the one given (a path
   * always ends in a new view) and nothing of it waits to be written.
   */
  async function mapShown(what, previousView = null) {
    await waitFor(
      `${what}: the map open in the view`,
      () => {
        // The world's module loads with its screen.
        if (!world()) return false;
        const s = state();
        return (
          view() &&
          s.initialized &&
          s.container !== previousView &&
          view().contains(s.container) &&
          s.mapStatus === "open" &&
          !s.mapDirty &&
          !$("[data-no-map]")
        );
      },
      30000,
    );
    // Anything that would still be written is written now.
    await state().flushPendingSave();
  }

  /** After a path: the file is what it was, and the view shows the file. */
  async function unchanged(what, before, previousView) {
    await mapShown(what, previousView);
    const text = await world().readMapFile();
    check(
      `${what}: the map file is byte for byte as before`,
      text === before,
      `${text.length} vs ${before.length} characters`,
    );
    check(
      `${what}: the view shows what the file holds`,
      comparable(world().shownDocument()) === comparable(JSON.parse(text)),
    );
  }

  async function createCampaign(name) {
    (await waitFor("the new campaign button", () => button("+ New FABVLA"), 10000)).click();
    type(await waitFor("the campaign name", () => $("input[placeholder='NOMEN...']")), name);
    button("Create", $("[data-zoraz-dialog]")).click();
    await waitFor(`the campaign ${name} made`, () => !$("[data-zoraz-dialog]") && $(`[data-zoraz-fabula]`), 10000);
  }

  async function pickCampaign(name) {
    await openApp("ZORAZ");
    const entry = await waitFor(`${name} in the list`, () =>
      all("[data-zoraz-fabula]").find((e) => e.textContent.includes(name)),
    );
    // A click on the chosen campaign would unchoose it.
    if (!$(`[data-zoraz-card]`)?.textContent.includes(name)) entry.click();
    await waitFor(`${name} chosen`, () => $(`[data-zoraz-card]`)?.textContent.includes(name), 10000);
  }

  function sculptedProp(name) {
    const record = world().newProp("sculpted-object", name);
    record.sculpted = {
      primitives: [
        {
          id: `prim_${Date.now()}_${name.length}`,
          type: "cube",
          operation: "union",
          position: [0, 0.5, 0],
          rotation: [0, 0, 0],
          scale: [1, 1, 1],
          color: "#aa6633",
        },
      ],
    };
    return record;
  }

  /** ZUZUDAVEDO's prop list, the app opened (or shown again). */
  async function propList() {
    await openApp("ZUZUDAVEDO");
    return waitFor("the prop list", () => $("[data-fabricator-screen='browser'] [data-fabrica-browser]"), 30000);
  }

  /** Opens the prop "Lantern" from the list; gives the name its editor shows. */
  async function editLantern() {
    const list = await propList();
    (
      await waitFor(
        "Lantern listed",
        () => all("button[data-fabrica]", list).find((b) => b.textContent.includes("Lantern")),
        15000,
      )
    ).click();
    button("Edit", await waitFor("the prop's details", () => $("[data-fabrica-details]"))).click();
    const name = await waitFor("the editor", () => $("[data-fabricator-overlay] input[aria-label='Name']"), 15000);
    const shown = name.value;
    $("[data-fabricator-overlay] button[aria-label='Back']").click();
    await waitFor("the list again", () => $("[data-fabricator-screen='browser']"));
    return shown;
  }

  /** Opens the persona "Rook" on PDA's sheet; gives the backstory the sheet shows. */
  async function rookSheet() {
    await openApp("PDA");
    (await waitFor("the PERSONA tab", () => $("[data-pda-tab='persona']"), 15000)).click();
    if (!$("[data-persona-sheet]")) {
      const card = await waitFor("Rook listed", () => $("[data-persona-card]"), 15000);
      button("Open", card).click();
    }
    const sheet = await waitFor(
      "Rook's sheet",
      () => $("[data-persona-sheet] [data-sheet-section='backstory'] textarea"),
      15000,
    );
    return sheet.value;
  }

  /** After a path: the prop and the persona open showing what their files hold. */
  async function documentsShown(what) {
    check(`${what}: the prop opens as saved`, (await editLantern()) === "Lantern");
    check(`${what}: the persona's sheet shows what was saved`, (await rookSheet()) === "Born at sea");
    // Both apps closed again: a restart opens the apps it did before.
    closeApp("PDA");
    closeApp("ZUZUDAVEDO");
    await waitFor("PDA and ZUZUDAVEDO closed", () => !$("[data-screen='pda']") && !$("[data-fabricator-screen]"));
  }

  async function build() {
    (await waitFor("the registration", () => button("CREATE ACCOUNT"), 30000)).click();
    const form = await waitFor("the registration form", () => $("[data-view='register'] form"));
    type($("input[name=displayName]", form), SETTINGS.name);
    type($("input[name=email]", form), SETTINGS.email);
    type($("input[name=password]", form), SETTINGS.password);
    type($("input[name=confirmPassword]", form), SETTINGS.password);
    form.requestSubmit();
    (await waitFor("ZORAZ on the home screen", () => $("[data-home-app='nexus']"), 30000)).click();
    await createCampaign("Other Shore");
    await createCampaign("Ember Coast");
    await pickCampaign("Ember Coast");

    await openApp("DUDEZI");
    await waitFor("DUDEZI ready", () => all(".mundus-ready").some((e) => e.textContent.includes("Ready")), 30000);
    (await waitFor("the first map button", () => button("+ Create New Map", $("[data-no-map]")))).click();
    type(await waitFor("the map name", () => $("input[placeholder='My Map...']")), "Harbour");
    $(".mundus-dialog-buttons .mundus-primary").click();
    await mapShown("the new map");

    // Sculpted, painted and watered, with two props.
    const s = state();
    s.addTile(1, 0);
    // Enough ground that its file is written in several parts.
    for (let z = 1; z <= 7; z++) for (let x = -3; x <= 3; x++) s.addTile(x, z);
    for (let i = 0; i < 30; i++) s.modifyTerrain(-60 + i * 4, 20 + (i % 7) * 18, 0.7);
    for (let i = 0; i < 8; i++) s.modifyTerrain(4, 4, 1);
    for (let i = 0; i < 8; i++) s.modifyTerrain(-4, -4, -1);
    s.paintTerrain(10, 2, "#c2b280");
    s.setLiquidMode("fill");
    for (let i = 0; i < 10; i++) s.applyLiquid(-4, -4);
    s.placeFabrica(sculptedProp("Tower"), { x: 3, y: 0, z: 3 }, true);
    s.placeFabrica(sculptedProp("Hut"), { x: -6, y: 0, z: 5 }, true);
    await mapShown("the built map");
    const before = await world().readMapFile();
    const built = JSON.parse(before);
    check("the map holds two props", built.fabricae.length === 2, built.fabricae.length);
    check("the map's file was written in several parts", before.length > 1 << 20, before.length);
    check(
      "the map holds water",
      built.tiles.some((t) => t.waterLevels.flat().some((v) => v !== null)),
    );
    check("the map is painted", new Set(built.tiles.flatMap((t) => t.colors.flat())).size > 1);
    check(
      "the map is sculpted",
      built.tiles.some((t) => t.heights.flat().some((h) => h > 0)),
    );

    let shownIn = state().container;
    await openApp("ZORAZ");
    await waitFor("ZORAZ shown", () => $("[data-screen='nexus']") && !view());
    await openApp("DUDEZI");
    await unchanged("another app and back", before, shownIn);

    shownIn = state().container;
    await openApp("PDA");
    (await waitFor("the SCAENA tab", () => $("[data-pda-tab='scaena']"), 15000)).click();
    await unchanged("SCAENA opened", before, shownIn);
    shownIn = state().container;
    closeApp("PDA");
    await unchanged("SCAENA closed", before, shownIn);

    shownIn = state().container;
    closeApp("DUDEZI");
    await waitFor("DUDEZI closed", () => !view());
    await openApp("DUDEZI");
    await unchanged("DUDEZI closed and reopened", before, shownIn);

    // A prop edited in place, then leaving: asked first; Keep Editing stays, Discard leaves cleanly.
    $("[data-tool=fabricate]").click();
    const panel = await waitFor("the ZUZUDAVEDO panel", () => $("[data-fabricator-satellite]"), 10000);
    (await waitFor("Create New", () => button("Create New", panel))).click();
    (await waitFor("the type choice", () => $(".fabricator-type[data-type='sculpted-object']"))).click();
    const inWorld = await waitFor("the in-world editor", () => $("[data-in-world-editor]"), 15000);
    $("button[aria-label='Cube']", inWorld).click();
    await waitFor("the cube", () => inWorld.textContent.includes("Objects (1)"));
    await openApp("ZORAZ");
    const asked = await waitFor("the question before leaving", () => $("[data-leave-question]"));
    check("leaving asks to place the edited prop first", asked.textContent.includes("Place the prop before leaving?"));
    button("Keep Editing", asked).click();
    await waitFor("the question gone", () => !$("[data-leave-question]"));
    check("Keep Editing stays in the editor", $("[data-in-world-editor]") && view() && state().editingPreview);
    shownIn = state().container;
    await openApp("ZORAZ");
    button("Discard", await waitFor("the question again", () => $("[data-leave-question]"))).click();
    await waitFor("ZORAZ shown", () => $("[data-screen='nexus']") && !view());
    await openApp("DUDEZI");
    await unchanged("editing in place, then leaving", before, shownIn);
    check("no prop is edited in place after coming back", !state().editingPreview && !$("[data-in-world-editor]"));
    check("the view takes the pointer again", state().controls && state().controls.enabled);
    $("[data-fabricator-satellite] button[aria-label='Close']")?.click();

    // A prop made and saved in ZUZUDAVEDO, and the persona's sheet edited and saved in PDA; then another app and back.
    button("Create New", await propList()).click();
    (await waitFor("the type choice", () => $(".fabricator-type[data-type='sculpted-object']"))).click();
    type(await waitFor("the editor", () => $("[data-fabricator-overlay] input[aria-label='Name']"), 15000), "Lantern");
    button("Save (Enter)", $("[data-fabricator-overlay]")).click();
    await waitFor("the prop saved", () => $("[data-fabricator-screen='browser']"), 15000);
    await rookSheet();
    type($("[data-persona-sheet] [data-sheet-section='backstory'] textarea"), "Born at sea");
    await waitFor("the sheet unsaved", () => $("[data-sheet-unsaved]"));
    button("Save", $("[data-persona-sheet]")).click();
    await waitFor("the sheet saved", () => !$("[data-sheet-unsaved]"), 15000);
    await openApp("ZORAZ");
    await waitFor("ZORAZ shown", () => $("[data-screen='nexus']"));
    await documentsShown("another app and back");
  }

  /** After a start of the host: the map of before opens by itself; gives its file's text. */
  async function restarted() {
    await waitFor("the shell", () => $("nav[aria-label='Apps']"), 30000);
    if (!view()) await openApp("DUDEZI");
    await mapShown("a restart");
    check("the map of before the restart opens", state().currentMap.name === "Harbour", state().currentMap.name);
    const text = await world().readMapFile();
    check(
      "after a restart the view shows what the file holds",
      comparable(world().shownDocument()) === comparable(JSON.parse(text)),
    );
    return text;
  }

  async function campaign() {
    const before = await restarted();
    await pickCampaign("Other Shore");
    await openApp("DUDEZI");
    await waitFor(
      "the other campaign without a map",
      () => $("[data-no-map]") && view().dataset.mapState !== "open",
      15000,
    );
    check("the other campaign lists no map", state().mapList.length === 0, state().mapList.length);
    const shownIn = state().container;
    await pickCampaign("Ember Coast");
    await openApp("DUDEZI");
    await unchanged("campaign changed and back", before, shownIn);
    await documentsShown("a restart, the campaign changed and back");
  }

  /** A map filled to the most props it holds. */
  async function crowded() {
    const before = await restarted();
    const harbour = state().currentMap.id;
    await state().newMap("Crowded");
    await mapShown("the crowded map");
    const marker = world().newProp("paper-object", "Marker");
    for (let i = 0; i < 1000; i++)
      state().placeFabrica(marker, { x: (i % 40) - 20, y: 0, z: Math.floor(i / 40) - 12 }, true);
    check("the crowded map holds 1000 props", state().fabricae.size === 1000, state().fabricae.size);
    check("one more prop is refused", state().placeFabrica(marker, { x: 0, y: 0, z: 0 }, true) === "");
    const notice = await waitFor("the refusal shown", () => $("[data-world-notice]"));
    check(
      "the refusal says why",
      notice.textContent.includes("This map holds the most props it can: 1000"),
      notice.textContent,
    );
    // The longest name a map may have, and one character more refused with the message.
    const longest = "n".repeat(1000);
    await state().renameMap(longest);
    const refusal = await state()
      .renameMap(`${longest}x`)
      .then(
        () => "",
        (error) => error.message,
      );
    check("a longer name is refused with the message", refusal === "A map name holds at most 1000 characters", refusal);
    await mapShown("the crowded map saved");
    const written = JSON.parse(await world().readMapFile());
    check("the crowded map's file holds 1000 props", written.fabricae.length === 1000, written.fabricae.length);
    check(
      "the crowded map's file holds the longest name",
      written.metadata.name === longest,
      written.metadata.name.length,
    );
    const shownIn = state().container;
    await openApp("ZORAZ");
    await waitFor("ZORAZ shown", () => !view());
    await openApp("DUDEZI");
    await mapShown("the crowded map reopened", shownIn);
    check("the crowded map opens again whole", state().fabricae.size === 1000 && !state().mapError, state().mapError);
    check("with the longest name", state().currentMap.name === longest, state().currentMap.name.length);
    state().dismissWorldNotice();
    check("it refuses one more again", state().placeFabrica(marker, { x: 1, y: 0, z: 1 }, true) === "");
    check(
      "with the message",
      (await waitFor("the refusal", () => $("[data-world-notice]"))).textContent.includes("1000"),
    );

    // The first map, opened again, is as it was.
    await state().loadMapById(harbour);
    await unchanged("the first map opened again", before);
  }

  const phases = { build, campaign, crowded };
  try {
    await phases[SETTINGS.phase]();
    check(`phase ${SETTINGS.phase} ran to the end`, window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
  } catch (error) {
    check(`phase ${SETTINGS.phase} ran to the end`, false, error && error.message ? error.message : error);
  }
  done();
})();
