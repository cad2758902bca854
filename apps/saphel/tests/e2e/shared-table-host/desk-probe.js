// Runs inside the real desktop host (its test build injects this script when
// the document has loaded), after the shared desk kit, as one of the two
// people at a shared table: the game master (role "gm") or a player (role
// "player"), each in a host of its own. They use the page's own controls and
// read the page's stores (the test build lends them) only to check what the
// controls did; the two sides and the test meet through the test's mailbox.
//
// GM: signs up, makes a campaign and a map with paint, water, a prop made of
// a cube and a prop drawn as an outline, and hosts. Player: signs up, opens a
// map of its own, joins, and checks that its view shows the same props; then
// tries every way of changing the host's map; the GM closes DUDEZI and draws
// on the sketch map; the GM quits.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;
  const { check, waitFor, $, all, button, type, signUp, report, done } = window.__desk;
  const stores = window.__SAPHEL_STORES__;
  const box = {
    async put(key, value = "") {
      const response = await fetch(`${SETTINGS.mailbox}/put/${key}`, { method: "POST", body: value });
      if (!response.ok) throw new Error(`mailbox put ${key}: ${response.status}`);
    },
    async get(key, ms = 120000) {
      const until = Date.now() + ms;
      for (;;) {
        const response = await fetch(`${SETTINGS.mailbox}/get/${key}`);
        const text = await response.text();
        if (response.ok) return text;
        // The mailbox answers 504 after its own wait: ask again until this side's wait is over.
        if (response.status !== 504 || Date.now() > until) throw new Error(`mailbox get ${key}: ${text}`);
      }
    },
  };
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  const text = (selector, within) => ($(selector, within)?.textContent ?? "").trim();
  let world = null;

  // ----- shared steps -----

  /** Shows an app: its tab, or the home screen's button. */
  async function openApp(id) {
    const tab = $(`nav[aria-label='Apps'] [data-tab='${id}']`);
    if (tab) tab.click();
    else {
      $("nav[aria-label='Apps'] [data-tab='home']").click();
      (await waitFor(`${id} on the home screen`, () => $(`[data-home-app='${id}']`))).click();
    }
  }

  async function openScaena() {
    await openApp("pda");
    (await waitFor("the SCAENA tab", () => $("[data-pda-tab='scaena']"), 20000)).click();
    await waitFor("the SCAENA view", () => $("[data-scene-viewport]"), 20000);
  }

  /** The view of the map: DUDEZI's own or the one in SCAENA. */
  const viewport = () => $(".mundus-viewport");

  async function worldReady() {
    world = await stores.world();
    await waitFor("DUDEZI ready", () => all(".mundus-ready").some((e) => e.textContent.includes("Ready")), 30000);
  }

  /** The placed props as both sides compare them. */
  function placedProps() {
    return [...world.getState().fabricae.values()]
      .map((e) => ({
        id: e.id,
        name: e.name,
        fabricaId: e.fabricaId,
        position: e.position,
        rotation: e.rotation,
        scale: e.scale,
        primitives: (e.fabrica.sculpted?.primitives ?? []).map((p) => p.type),
        shown: e.mesh.children.length > 0 && !e.mesh.children.some((c) => c.userData?.placeholder),
      }))
      .sort((a, b) => a.id.localeCompare(b.id));
  }

  /** A pointer event on the view at a client point. */
  function pointer(kind, target, x, y, buttons) {
    target.dispatchEvent(
      new PointerEvent(kind, {
        clientX: x,
        clientY: y,
        button: kind === "pointermove" ? -1 : 0,
        buttons,
        bubbles: true,
        cancelable: true,
        pointerId: 1,
        pointerType: "mouse",
        isPrimary: true,
      }),
    );
  }

  /** Where a placed prop's middle is on the screen. */
  function screenPointOf(id) {
    const { camera, container, fabricae } = world.getState();
    const group = fabricae.get(id).mesh;
    group.updateMatrixWorld(true);
    const centre = group.position.clone();
    centre.y += 0.5 / world.getState().metrica;
    centre.project(camera);
    const box = container.getBoundingClientRect();
    return { x: box.left + ((centre.x + 1) / 2) * box.width, y: box.top + ((1 - centre.y) / 2) * box.height };
  }

  /** Has the host photograph the window, and waits until the test has seen the picture written. */
  async function snapshot(path) {
    report({ type: "snapshot", path });
    await box.get(`picture-${SETTINGS.role}`);
  }

  // ----- the game master -----

  async function dragAcrossView() {
    const view = viewport();
    const box = view.getBoundingClientRect();
    const y = box.top + box.height * 0.6;
    const x0 = box.left + box.width / 2 - 80;
    pointer("pointerdown", view, x0, y, 1);
    for (let i = 1; i <= 16; i++) pointer("pointermove", view, x0 + i * 10, y, 1);
    pointer("pointerup", view, x0 + 160, y, 0);
  }

  const tileColours = () => JSON.stringify([...world.getState().tiles.values()].map((t) => Array.from(t.colors)));
  const hasWater = () =>
    [...world.getState().tiles.values()].some((t) => Array.from(t.waterLevels).some((w) => Number.isFinite(w)));

  /** Makes a prop in the world and places it where the ZUZUDAVEDO tool points (a share of the view's width). */
  async function makeProp(across, draw) {
    (await tool("view")).click();
    (await tool("fabricate")).click();
    const view = viewport();
    const rect = view.getBoundingClientRect();
    pointer("pointerdown", view, rect.left + rect.width * across, rect.top + rect.height * 0.6, 1);
    pointer("pointerup", view, rect.left + rect.width * across, rect.top + rect.height * 0.6, 0);
    await waitFor("the spot chosen", () => world.getState()._pendingFabricaPosition !== null);
    const panel = await waitFor("the ZUZUDAVEDO panel", () => $("[data-fabricator-satellite]"), 15000);
    (await waitFor("Create New", () => button("Create New", panel))).click();
    // The prop placed before is still the editor's: leaving it is asked first.
    const choice = await waitFor(
      "the type choice, or the question whether to leave the prop before",
      () => $(".fabricator-type[data-type='sculpted-object']") || button("Discard"),
    );
    if (choice.textContent.trim() === "Discard") choice.click();
    (await waitFor("the type choice", () => $(".fabricator-type[data-type='sculpted-object']"))).click();
    const editor = await waitFor("the in-world editor", () => $("[data-in-world-editor]"), 15000);
    await draw(editor);
    const count = world.getState().fabricae.size;
    button("Place", editor).click();
    await waitFor("the prop placed", () => world.getState().fabricae.size === count + 1, 15000);
    await waitFor("the editor gone", () => !$("[data-in-world-editor]"), 10000);
    await mapWritten();
  }

  /**
   * Waits until the map's pending save has been written (its time stamp
   * changes once the file is). Leaving DUDEZI sooner would have it open the
   * map again while the write still runs.
   */
  async function mapWritten() {
    const stamp = world.getState().currentMap.updatedAt;
    await waitFor(
      "the map written",
      () => !world.getState().mapDirty && world.getState().currentMap.updatedAt !== stamp,
      15000,
    );
  }

  /** A DUDEZI tool's button, from the bar's "More" menu when the bar has folded it there. */
  async function tool(id) {
    const find = () => $(`[data-tool=${id}]`);
    if (!find()) button("More")?.click();
    return waitFor(`the ${id} tool`, find, 10000);
  }

  /** Draws a closed outline on the drawing plane, round its middle as the screen shows it. */
  async function drawOutline(editor) {
    $("button[aria-label='teddy']", editor).click();
    const plane = await waitFor("the drawing plane", () => world.getState().editingTeddyPlane, 10000);
    await nextFrame();
    const { camera, renderer } = world.getState();
    const canvas = renderer.domElement;
    const centre = plane.getWorldPosition(plane.position.clone()).project(camera);
    const box = canvas.getBoundingClientRect();
    const cx = box.left + ((centre.x + 1) / 2) * box.width;
    const cy = box.top + ((1 - centre.y) / 2) * box.height;
    const r = box.height * 0.12;
    const at = (i) => [cx + r * Math.cos((2 * Math.PI * i) / 40), cy + r * 0.8 * Math.sin((2 * Math.PI * i) / 40)];
    pointer("pointerdown", canvas, ...at(0), 1);
    for (let i = 1; i < 40; i++) pointer("pointermove", canvas, ...at(i), 1);
    pointer("pointermove", canvas, ...at(39.6), 1);
    pointer("pointerup", canvas, ...at(39.6), 0);
    await waitFor("the outline inflated", () => editor.textContent.includes("Objects (1)"), 20000);
  }

  async function gameMaster() {
    await signUp(SETTINGS);
    await openApp("nexus");
    (await waitFor("+ New FABVLA", () => button("+ New FABVLA"), 15000)).click();
    const dialog = await waitFor("the Create FABVLA dialog", () => $("[data-zoraz-dialog]"));
    type(await waitFor("the campaign name", () => $("input[placeholder='NOMEN...']", dialog)), SETTINGS.campaign);
    (await waitFor("Create enabled", () => !button("Create", dialog).disabled && button("Create", dialog))).click();
    await waitFor("the campaign made", () => !$("[data-zoraz-dialog]") && $("[data-zoraz-card]"), 10000);

    await openApp("mundus");
    await worldReady();
    (await waitFor("the first map button", () => button("+ Create New Map", $("[data-no-map]")))).click();
    type(await waitFor("the map name", () => $("input[placeholder='My Map...']")), SETTINGS.map);
    const create = () => $(".mundus-dialog-buttons .mundus-primary");
    (await waitFor("Create enabled", () => !create().disabled && create())).click();
    await waitFor("the new map open", () => world.getState().currentMap?.name === SETTINGS.map, 15000);

    const plain = tileColours();
    (await tool("paint")).click();
    (await waitFor("the Sand preset", () => $("[data-satellite='paint'] button[aria-label='Sand']"))).click();
    await waitFor("Sand chosen", () => world.getState().paintColor.toLowerCase() === "#f4a460");
    await dragAcrossView();
    check("a PAINT stroke paints the ground", tileColours() !== plain);

    (await tool("liquidum")).click();
    const view = viewport();
    const rect = view.getBoundingClientRect();
    pointer("pointerdown", view, rect.left + rect.width / 2, rect.top + rect.height * 0.6, 1);
    const poured = await waitFor("water on the map", hasWater, 15000).catch(() => false);
    pointer("pointerup", view, rect.left + rect.width / 2, rect.top + rect.height * 0.6, 0);
    check("holding LĪQUIDUM pours water", poured);

    await makeProp(0.35, async (editor) => {
      $("button[aria-label='Cube']", editor).click();
      await waitFor("the cube", () => editor.textContent.includes("Objects (1)"));
    });
    await makeProp(0.65, drawOutline);
    const props = placedProps();
    check(
      "the map holds a prop of a cube and a prop drawn as an outline",
      JSON.stringify(props.map((p) => p.primitives.join()).sort()) === JSON.stringify(["cube", "teddy"]),
      JSON.stringify(props.map((p) => [p.name, p.primitives])),
    );
    check(
      "every prop is shown on the game master's map",
      props.every((p) => p.shown),
    );

    // Hosting.
    await openApp("nexus");
    (await waitFor("Host This FABVLA", () => button("Host This FABVLA"), 15000)).click();
    // The code is given out once the relay holds the session.
    await waitFor("the session hosted", () => text("[data-zoraz-session-line]").includes("You are hosting"), 30000);
    const code = (await waitFor("the session code", () => $("[data-zoraz-code]"), 20000)).textContent;
    await box.put("code", code);
    await openApp("mundus");
    await waitFor("the map shown again", () => world.getState().currentMap?.name === SETTINGS.map, 20000);
    await waitFor("the props shown again", () => world.getState().fabricae.size === 2, 20000);
    await box.put("gm-props", JSON.stringify(placedProps()));
    await waitFor("the player listed", () => $("[data-taberna-peers]"), 60000);
    await box.get("player-checked-map");
    // The prop panel, open again where it was left, is closed for the picture.
    $("[data-fabricator-satellite] button[aria-label='Close']")?.click();
    await waitFor("the prop panel closed", () => !$("[data-fabricator-satellite]"));
    await nextFrame();
    await nextFrame();
    await snapshot(SETTINGS.pictures.gm);

    // The player tries to change the map: nothing changes here.
    const before = JSON.stringify(placedProps());
    await box.get("player-tried-everything");
    await nextFrame();
    check("nothing the player tried changed the game master's map", JSON.stringify(placedProps()) === before);
    check("the game master's map was never replaced", world.getState().currentMap?.name === SETTINGS.map);

    // Closing DUDEZI shares no map; the sketch map then goes to every player.
    $("nav[aria-label='Apps'] button[aria-label='Close DUDEZI']").click();
    await waitFor("DUDEZI closed", () => !$("[data-mundus-view]"));
    await box.get("player-saw-no-map");
    await openScaena();
    const canvas = await waitFor("the host's sketch map", () => $("[data-sketch-map='host'] canvas"), 15000);
    const area = canvas.getBoundingClientRect();
    const mouse = (kind, x, y, buttons) =>
      canvas.dispatchEvent(
        new MouseEvent(kind, { clientX: x, clientY: y, button: 0, buttons, bubbles: true, cancelable: true }),
      );
    const dots = [];
    mouse("mousedown", area.left + area.width * 0.25, area.top + area.height * 0.5, 1);
    for (let i = 0; i <= 20; i++) {
      const x = area.left + area.width * (0.25 + i * 0.02);
      const y = area.top + area.height * 0.5;
      mouse("mousemove", x, y, 1);
      dots.push({ x: ((x - area.left) * 800) / area.width, y: ((y - area.top) * 600) / area.height });
    }
    mouse("mouseup", area.left + area.width * 0.65, area.top + area.height * 0.5, 0);
    await box.put("gm-drew", JSON.stringify({ at: Date.now(), dots }));
    await box.get("player-saw-strokes");
    check("the page raised no errors", window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
    // Quitting: the report ends this host, as closing its window does.
  }

  // ----- the player -----

  /** Whenever a surface says "Connecting", no channel to the host is open: watched until the session is up. */
  function watchConnecting() {
    const p2p = stores.p2p;
    const hostOpen = () => (p2p.getState().manager?.getConnectedPeers() ?? []).some((peer) => peer.role === "host");
    const wrong = [];
    const observer = new MutationObserver(() => {
      if (hostOpen() && /Connecting/.test(document.body.textContent)) wrong.push(text("[data-taberna-status]"));
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
    return () => {
      observer.disconnect();
      return wrong;
    };
  }

  /** What each place that shows the session says of it. */
  function sessionSurfaces() {
    return {
      chip: $("[data-connection]")?.getAttribute("data-health") ?? null,
      chipEnded: text("[data-chip-ended]"),
      taberna: text("[data-taberna-ended]"),
      particeps: text("[data-particeps-session]"),
      scaena: text("[data-viewport-state]") || text("[data-session-ended]"),
    };
  }

  async function refused(what, act) {
    const seq = world.getState().worldRefusal?.seq ?? 0;
    const before = JSON.stringify(placedProps());
    await act();
    const shown = await waitFor(
      `the refusal of ${what}`,
      () => {
        const notice = $("[data-world-refusal]");
        return notice && Number(notice.dataset.worldRefusal) > seq && notice.textContent.includes(what) && notice;
      },
      5000,
    ).catch(() => null);
    check(`${what}: refused where the player sees it`, shown, shown?.textContent ?? text("[data-world-refusal]"));
    check(`${what}: nothing changed`, JSON.stringify(placedProps()) === before);
  }

  async function player() {
    await signUp(SETTINGS);
    // The player's own campaign and map, open before joining.
    await openApp("nexus");
    (await waitFor("the player's campaign", () => $(`[data-zoraz-fabula='${SETTINGS.ownCampaignId}']`), 15000)).click();
    await openApp("mundus");
    await worldReady();
    $("[data-map-chooser]").click();
    (await waitFor("the player's own map", () => $(`[data-map-id='${SETTINGS.ownMapId}']`), 15000)).click();
    await waitFor("the own map open", () => world.getState().currentMap?.id === SETTINGS.ownMapId, 15000);

    // Joining.
    const code = await box.get("code");
    await openApp("nexus");
    (await waitFor("Join Session", () => button("Join Session"))).click();
    const dialog = await waitFor("the join dialog", () => $("[data-zoraz-dialog]"));
    type($("input[placeholder='FATA']", dialog), code);
    const stopWatching = watchConnecting();
    (await waitFor("Join enabled", () => !button("Join", dialog).disabled && button("Join", dialog))).click();
    await waitFor("the session up", () => stores.p2p.getState().status === "connected", 30000);
    const sharedMap = await stores.sharedMap();
    await waitFor("the host's map followed", () => sharedMap.getState().map?.metadata.name === SETTINGS.map, 30000);
    await nextFrame();
    const wrong = stopWatching();
    check("Connecting... shows only while no channel to the host is open", wrong.length === 0, wrong.join(" | "));

    // The table: SCAENA shows the host's map with the same props.
    await openScaena();
    await worldReady();
    await waitFor("the host's map in SCAENA", () => world.getState().currentMap?.name === SETTINGS.map, 30000);
    const gmProps = await box.get("gm-props");
    const same = await waitFor("the same props", () => JSON.stringify(placedProps()) === gmProps, 30000).catch(
      () => false,
    );
    check("the player's map holds the game master's props", same, JSON.stringify(placedProps()));
    check(
      "every prop is shown, the outline too",
      placedProps().every((p) => p.shown),
    );
    check(
      "nothing of the host's map is said to be missing",
      world.getState().unshownContent.length === 0,
      world.getState().unshownContent.join(" | "),
    );
    check("the player's own map is no longer shown", world.getState().currentMap?.id !== SETTINGS.ownMapId);
    await nextFrame();
    await snapshot(SETTINGS.pictures.player);
    await box.put("player-checked-map");

    // Every way of changing the host's map, refused with the reason.
    const [target] = placedProps();
    if (!target) throw new Error("the player's map shows no prop to try to change");
    (await tool("select")).click();
    const at = screenPointOf(target.id);
    pointer("pointerdown", viewport(), at.x, at.y, 1);
    pointer("pointerup", viewport(), at.x, at.y, 0);
    const picked = await waitFor("a prop selected for a look", () => world.getState().selectedFabricaId, 5000).catch(
      () => null,
    );
    check("a prop can be selected for a look", picked !== null);
    const id = picked ?? target.id;
    if (!picked) world.getState().selectFabrica(id);
    await nextFrame();
    check("no editing panel opens for the host's prop", !$("[data-satellite='fabricaproperties']"));

    await refused("Moving a prop", () => {
      pointer("pointerdown", viewport(), at.x, at.y, 1);
      pointer("pointermove", viewport(), at.x + 40, at.y, 1);
      pointer("pointerup", viewport(), at.x + 40, at.y, 0);
    });
    const key = (k) => window.dispatchEvent(new KeyboardEvent("keydown", { key: k, bubbles: true, cancelable: true }));
    await refused("Deleting a prop", () => key("Delete"));
    await refused("Transforming a prop", () => key("g"));

    // The FABRICA panel, brought back (as from the dock bar): it offers nothing, and says why.
    stores.satellites.getState().openSatellite("fabricaproperties");
    const panel = await waitFor("the FABRICA panel", () => $("[data-satellite='fabricaproperties']"));
    const fields = all("input, button", panel).filter(
      (c) => !/Deselect|Minimi|Close|Dock/i.test(c.textContent + c.title),
    );
    check(
      "every FABRICA field and Delete are off",
      fields.length > 5 && fields.every((c) => c.disabled || c.closest("fieldset")?.disabled),
      fields.filter((c) => !(c.disabled || c.closest("fieldset")?.disabled)).map((c) => c.outerHTML.slice(0, 80)),
    );
    check("the FABRICA panel says why", text("[data-fabrica-view-only]", panel).startsWith("View only:"));
    // What each of its fields asks of the world, refused there too.
    const s = () => world.getState();
    await refused("Moving a prop", () => s().updateFabricaTransform(id, { x: 9, y: 0, z: 9 }));
    await refused("Turning a prop", () => s().updateFabricaTransform(id, undefined, { x: 0, y: 1, z: 0 }));
    await refused("Scaling a prop", () => s().updateFabricaTransform(id, undefined, undefined, 2));
    await refused("Changing a prop's gravity", () => s().updateFabricaProperties(id, { gravityEnabled: true }));
    await refused("Changing a prop's opacity", () => s().updateFabricaProperties(id, { opacity: 0.4 }));
    await refused("Deleting a prop", () => s().removeFabrica(id));
    stores.satellites.getState().closeSatellite("fabricaproperties");

    await refused("Opening the map menu", () => $("[data-map-chooser]").click());
    check("the map menu stays closed", !$("[role=menu][aria-label='Maps']"));

    // A character's token dragged from the party tracker onto the map.
    const token = await waitFor(
      "the token in the party tracker",
      () => $("[data-token-icon='meeple'][draggable='true']"),
      15000,
    );
    const carrier = new DataTransfer();
    const drag = (kind, target) =>
      target.dispatchEvent(new DragEvent(kind, { dataTransfer: carrier, bubbles: true, cancelable: true }));
    await refused("Placing a prop", () => {
      drag("dragstart", token);
      const view = viewport();
      drag("dragenter", view);
      drag("dragover", view);
      drag("drop", view);
      drag("dragend", token);
    });
    await box.put("player-tried-everything");

    // The host closes DUDEZI: no map shared.
    await waitFor("no map shared in SCAENA", () => $("[data-viewport-no-map]"), 20000);
    check("SCAENA says no map is shared", text("[data-viewport-no-map]").includes("No map shared"));
    // The player looks at DUDEZI (its tab comes back once PDA is closed) while the host draws.
    $("nav[aria-label='Apps'] button[aria-label='Close PDA']").click();
    await openApp("mundus");
    await waitFor("DUDEZI says no map is shared", () => $("[data-no-map='shared']"), 15000);
    check("DUDEZI shows no stale map", world.getState().currentMap === null);
    await box.put("player-saw-no-map");
    const drew = JSON.parse(await box.get("gm-drew"));
    const arrived = await waitFor(
      "the strokes",
      () => stores.sketch.getState().added >= drew.dots.length && Date.now(),
      15000,
    ).catch(() => null);
    check(
      "the strokes reach the player within 3 s while DUDEZI is shown",
      arrived !== null && arrived - drew.at <= 3000,
      arrived === null ? "never" : `${arrived - drew.at} ms`,
    );
    await openScaena();
    const canvas = await waitFor("the player's sketch map", () => $("[data-sketch-map='player'] canvas"), 15000);
    const [first] = drew.dots;
    const pixel = canvas.getContext("2d").getImageData(Math.round(first.x), Math.round(first.y), 1, 1).data;
    check("the sketch map shown later draws the strokes so far", pixel[0] > 100, Array.from(pixel).join(","));
    await box.put("player-saw-strokes");

    // The host quits: every surface says the session ended.
    const endedAt = await waitFor(
      "every surface to say the session ended",
      () => {
        const now = sessionSurfaces();
        return (
          now.chip === "ended" &&
          now.chipEnded === "ENDED" &&
          now.taberna.startsWith("Session ended") &&
          now.particeps.startsWith("Session ended") &&
          now.scaena.startsWith("Session ended") &&
          Date.now()
        );
      },
      60000,
    ).catch(() => null);
    const gone = Number(await box.get("gm-gone"));
    check(
      "within 3 s of the host quitting, the chip, TABERNA, PARTICIPES and SCAENA say the session ended",
      endedAt !== null && endedAt - gone <= 3000,
      endedAt === null ? JSON.stringify(sessionSurfaces()) : `${endedAt - gone} ms`,
    );
    await openApp("nexus");
    check("ZORAZ says the session ended", text("[data-zoraz-banner-status]").startsWith("Session ended"));
    check("the page raised no errors", window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
  }

  try {
    if (SETTINGS.role === "gm") await gameMaster();
    else await player();
    check(`the ${SETTINGS.role} ran to the end`, true);
  } catch (error) {
    check(`the ${SETTINGS.role} ran to the end`, false, error && error.message ? error.message : error);
    await box.put(`${SETTINGS.role}-failed`, String(error && error.message ? error.message : error)).catch(() => {});
  }
  done();
})();
