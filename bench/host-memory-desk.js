// Runs inside the desktop host (its test build injects this script when the
// document has loaded), after the shared desk kit, for bench/host-memory.mts:
// the game master signs up, makes a campaign and hosts it in ZORAZ, then
// opens every app once through the app menu, DUDEZI last with the bench's map
// (shown in the PDA's SCAENA tab, as the shell does while the PDA is open);
// once the runner has measured, every app is closed again. The runner and
// this script meet through the mailbox.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;
  const { check, waitFor, $, all, button, type, done } = window.__desk;
  const box = {
    async put(key, value = "") {
      const response = await fetch(`${SETTINGS.mailbox}/put/${key}`, { method: "POST", body: value });
      if (!response.ok) throw new Error(`mailbox put ${key}: ${response.status}`);
    },
    async get(key) {
      for (;;) {
        const response = await fetch(`${SETTINGS.mailbox}/get/${key}`);
        const text = await response.text();
        if (response.ok) return text;
        // The mailbox gives up on a key after a while; the runner sets the pace.
        if (!/within/.test(text)) throw new Error(`mailbox get ${key}: ${text}`);
      }
    },
  };

  /** What shows that each app's screen is up. */
  const SHOWN = {
    nexus: () => $("[data-screen='nexus']"),
    reride: () => $("[class^='reride']"),
    pda: () => $("[data-screen='pda']"),
    codex: () => $("[data-screen='codex']"),
    archiva: () => $("[data-screen='archiva']"),
    mundus: () => $("[data-screen='pda']") || $("[data-mundus-view]"),
    manuscripta: () => $("[data-manuscripta]"),
    fabricator: () => $("[data-fabricator-screen]"),
  };
  const NAMES = {
    reride: "RERIDE",
    pda: "PDA",
    codex: "CODEX",
    archiva: "DEDEZAV",
    mundus: "DUDEZI",
    manuscripta: "DOZUZADORIZ",
    fabricator: "ZUZUDAVEDO",
  };

  async function openFromMenu(id) {
    $("button[aria-label='Open App']").click();
    const item = await waitFor(`${NAMES[id]} in the app menu`, () =>
      all("[role=menuitem]").find((i) => i.textContent.trim() === NAMES[id]),
    );
    item.click();
    await waitFor(`the ${NAMES[id]} screen`, SHOWN[id], 60000);
  }

  try {
    (await waitFor("the welcome view's CREATE ACCOUNT", () => button("CREATE ACCOUNT"), 30000)).click();
    const form = await waitFor("the registration form", () => $("[data-view='register'] form"));
    type($("input[name=displayName]", form), SETTINGS.name);
    type($("input[name=email]", form), SETTINGS.email);
    type($("input[name=password]", form), SETTINGS.password);
    type($("input[name=confirmPassword]", form), SETTINGS.password);
    form.requestSubmit();
    await waitFor("the home screen", () => $("[data-home-app='nexus']"), 30000);
    await box.put("signed-in");
    await box.get("go");

    (await waitFor("ZORAZ on the home screen", () => $("[data-home-app='nexus']"))).click();
    await waitFor("the ZORAZ screen", SHOWN.nexus);
    (await waitFor("+ New FABVLA", () => button("+ New FABVLA"))).click();
    const dialog = await waitFor("the Create FABVLA dialog", () => $("[data-zoraz-dialog]"));
    type(await waitFor("the name field", () => $("input[placeholder='NOMEN...']", dialog)), SETTINGS.campaign);
    await waitFor("Create enabled", () => !button("Create", dialog).disabled);
    button("Create", dialog).click();
    await waitFor("the dialog to close", () => !$("[data-zoraz-dialog]"));
    await waitFor("the campaign's card", () => $("[data-zoraz-card]"));
    (await waitFor("Host This FABVLA", () => button("Host This FABVLA"))).click();
    const code = (await waitFor("the session code", () => $("[data-zoraz-code]"), 30000)).textContent;
    check("the session code is shown", /^[A-Z]{4}$/.test(code), code);

    // The runner writes the map into the campaign's folder; DUDEZI opens the map it last had.
    await box.put("campaign-made");
    const mapId = await box.get("map-written");
    localStorage.setItem("saphel:lastMapId", mapId);

    for (const id of ["reride", "pda", "codex", "archiva", "manuscripta", "fabricator", "mundus"])
      await openFromMenu(id);
    // With the PDA open, DUDEZI shows in its SCAENA tab.
    (await waitFor("the SCAENA tab", () => $("[data-pda-tab='scaena']"))).click();
    await waitFor("the map shown", () => $("[data-mundus-view] canvas") && !$("[data-no-map]"), 60000);
    await waitFor("the map's name", () => $("[data-mundus-view]").textContent.includes(SETTINGS.mapName), 60000);
    await box.put("desk-code", code);
    await box.put("apps-open");

    await box.get("close-apps");
    for (let tabs = all("nav[aria-label='Apps'] [role=tab]"); tabs.length > 0;) {
      $(".saphel-tab-close", tabs[0]).click();
      await waitFor("the tab to close", () => !tabs[0].isConnected);
      tabs = all("nav[aria-label='Apps'] [role=tab]");
    }
    await waitFor("the home screen", () => $("[data-home-app='nexus']"));
    check("every app is closed", all("nav[aria-label='Apps'] [role=tab]").length === 0);
    await box.put("apps-closed");
    await box.get("finish");
    check("the page raised no errors", window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
    check("phase memory ran to the end", true);
  } catch (error) {
    check("the bench's walk through the apps", false, error && error.message);
    await box.put("desk-failed", String(error && error.message)).catch(() => {});
  }
  done();
})();
