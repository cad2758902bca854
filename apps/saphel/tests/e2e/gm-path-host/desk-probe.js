// Runs inside the real desktop host (its test build injects this script when
// the document has loaded), after the shared desk kit, and walks the game
// master's path through the page's own controls. Phase "build": sign up,
// make a campaign in ZORAZ, open DUDEZI, make a map, raise the ground with
// SCULPE!, paint it with a PAINT preset, make a prop in ZUZUDAVEDO in the
// world itself and place it, and rename the map. Phase "reopen" (a new start
// on the same home): the renamed map opens again by itself, and the runner
// photographs it.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;
  const { check, sleep, waitFor, until, frames, filesUnder, readJson, $, all, button, type, done } = window.__desk;
  const host = window.__SAPHEL_HOST__;
  const undo = () => $("button[aria-label='Undo']");

  async function openDudezi() {
    const nav = await waitFor("the shell", () => $("nav[aria-label='Apps']"), 30000);
    const dudeziTab = () => all("button, [role=tab]", nav).find((b) => /DUDEZI/.test(b.textContent + (b.title || "")));
    // After a restart the app comes back in its tab by itself.
    if (SETTINGS.phase === "reopen")
      await waitFor("DUDEZI back in its tab", () => $("[data-mundus-view]") || dudeziTab());
    if (!$("[data-mundus-view]")) {
      const tab = dudeziTab();
      if (tab) tab.click();
      else {
        $("button[aria-label='Open App']").click();
        (
          await waitFor("DUDEZI in the app menu", () =>
            all("[role=menuitem]").find((i) => i.textContent.trim() === "DUDEZI"),
          )
        ).click();
      }
    }
    await waitFor("DUDEZI ready", () => all(".mundus-ready").some((e) => e.textContent.includes("Ready")), 30000);
  }

  /** A drag with the left button across the middle of the view, as pointer events. */
  async function stroke() {
    const view = $(".mundus-viewport");
    const box = view.getBoundingClientRect();
    const y = box.top + box.height * 0.6;
    const at = (x, buttons, button) => ({
      clientX: x,
      clientY: y,
      button,
      buttons,
      bubbles: true,
      pointerId: 1,
      pointerType: "mouse",
      isPrimary: true,
    });
    const x0 = box.left + box.width / 2 - 80;
    view.dispatchEvent(new PointerEvent("pointerdown", at(x0, 1, 0)));
    // One move a frame, as a hand drags.
    for (let i = 1; i <= 16; i++) {
      view.dispatchEvent(new PointerEvent("pointermove", at(x0 + i * 10, 1, -1)));
      await frames(1);
    }
    view.dispatchEvent(new PointerEvent("pointerup", at(x0 + 160, 0, 0)));
    await frames(2);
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
    (await waitFor("the new campaign button", () => button("+ New FABVLA"), 10000)).click();
    type(await waitFor("the campaign name", () => $("input[placeholder='NOMEN...']")), "Ember Coast");
    button("Create", $("[data-zoraz-dialog]")).click();
    await waitFor("the campaign made", () => !$("[data-zoraz-dialog]"), 10000);

    await openDudezi();
    (await waitFor("the first map button", () => button("+ Create New Map", $("[data-no-map]")))).click();
    type(await waitFor("the map name", () => $("input[placeholder='My Map...']")), "Harbour");
    $(".mundus-dialog-buttons .mundus-primary").click();
    await waitFor("the new map open", () => !$("[data-no-map]") && $(".mundus-viewport canvas"), 15000);
    await frames(3);
    check("nothing to undo on a new map", undo().disabled);

    $("[data-tool=sculpe]").click();
    await waitFor("the SCULPE! panel", () => $("[data-satellite='sculpe']"));
    await stroke();
    check(
      "a SCULPE! stroke raises the ground (an entry to undo)",
      await waitFor("the raise", () => !undo().disabled, 10000),
    );

    $("[data-tool=paint]").click();
    const sand = await waitFor("the PAINT panel's presets", () =>
      $("[data-satellite='paint'] button[aria-label='Sand']"),
    );
    sand.click();
    check(
      "the Sand preset is chosen",
      await waitFor("the Sand preset pressed", () => sand.getAttribute("aria-pressed") === "true"),
    );
    await stroke();

    $("[data-tool=view]").click();
    $("[data-tool=fabricate]").click();
    const panel = await waitFor("the ZUZUDAVEDO panel", () => $("[data-fabricator-satellite]"), 10000);
    (await waitFor("Create New", () => button("Create New", panel))).click();
    (await waitFor("the type choice", () => $(".fabricator-type[data-type='sculpted-object']"))).click();
    const inWorld = await waitFor("the in-world editor", () => $("[data-in-world-editor]"), 15000);
    $("button[aria-label='Cube']", inWorld).click();
    await waitFor("the cube", () => inWorld.textContent.includes("Objects (1)"));
    button("Place", inWorld).click();
    check(
      "Place ends the in-world editing",
      await waitFor("the editor gone", () => !$("[data-in-world-editor]"), 10000),
    );

    $("[data-map-chooser]").click();
    (
      await waitFor("Rename in the map menu", () =>
        all("[role=menuitem]").find((i) => i.textContent.includes("Rename")),
      )
    ).click();
    const field = await waitFor("the rename field", () => $("input[placeholder='My Map...']"));
    type(field, "Harbour Town");
    (await waitFor("the Rename button", () => button("Rename", $(".mundus-dialog-buttons")))).click();
    check(
      "the map has its new name",
      await waitFor("the new name", () => $(".mundus-map-name")?.textContent === "Harbour Town", 10000),
      $(".mundus-map-name")?.textContent,
    );
    // All of it is in the map's file before the host goes.
    await until("the map's file to hold the name, the raised and painted ground and the prop", async () => {
      const [file] = await filesUnder(SETTINGS.workspace, ".mundus");
      const map = file ? await readJson(file) : null;
      if (!map || map.metadata?.name !== "Harbour Town" || map.fabricae?.length !== 1) return false;
      const heights = map.tiles.flatMap((tile) => tile.heights.flat());
      const colours = new Set(map.tiles.flatMap((tile) => tile.colors.flat()));
      return heights.some((h) => h > 0) && colours.size > 1;
    });
  }

  async function reopen() {
    await openDudezi();
    check(
      "the renamed map opens again by itself",
      await waitFor(
        "the map",
        () => $(".mundus-map-name")?.textContent === "Harbour Town" && !$("[data-no-map]"),
        20000,
      ),
      $(".mundus-map-name")?.textContent,
    );
    // The prop panel, open again where it was left, closed for the picture.
    $("[data-fabricator-satellite] button[aria-label='Close']")?.click();
    await waitFor("the prop panel closed", () => !$("[data-fabricator-satellite]"));
    await frames(5);
    await host.invoke("plugin:fs|mkdir", { path: SETTINGS.shootMarker, options: { recursive: true } });
    let shot = false;
    for (let i = 0; i < 200 && !shot; i++) {
      shot = await host.invoke("plugin:fs|exists", { path: `${SETTINGS.shootMarker}.done` });
      if (!shot) await sleep(100);
    }
    check("the runner took the picture", shot);
  }

  try {
    if (SETTINGS.phase === "build") await build();
    else await reopen();
    check(`phase ${SETTINGS.phase} ran to the end`, window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
  } catch (error) {
    check(`phase ${SETTINGS.phase} ran to the end`, false, error && error.message ? error.message : error);
  }
  done();
})();
