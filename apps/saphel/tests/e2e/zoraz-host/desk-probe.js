// Runs inside the real desktop host (its test build injects this script when
// the document has loaded) and plays the game master through the page's own
// controls only: signs up, opens ZORAZ, creates a campaign, hosts it, chats
// in TABERNA with the Chromium player and stops hosting. The test puts the
// desk kit (desk-kit.js) ahead of it and fills in the settings below; the two
// sides meet through the test's mailbox.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;

  const { check, waitFor, $, all, button, type, typeTaken, done } = window.__desk;
  const box = {
    async put(key, value = "") {
      const response = await fetch(`${SETTINGS.mailbox}/put/${key}`, { method: "POST", body: value });
      if (!response.ok) throw new Error(`mailbox put ${key}: ${response.status}`);
    },
    async get(key) {
      const response = await fetch(`${SETTINGS.mailbox}/get/${key}`);
      const text = await response.text();
      if (!response.ok) throw new Error(`mailbox get ${key}: ${text}`);
      return text;
    },
  };

  const textsOf = (selector) => all(selector).map((e) => e.textContent);
  const taberna = () => $("[data-satellite='taberna'] [data-taberna]");
  const particeps = () => $("[data-satellite='particeps'] [data-particeps]");
  const sessionLine = () => $("[data-zoraz-session-line]")?.textContent ?? "";
  const tabernaTexts = () => textsOf("[data-satellite='taberna'] [data-taberna-text]");

  try {
    // Sign-up through the welcome view (the workspace comes from the settings).
    (await waitFor("the welcome view's CREATE ACCOUNT", () => button("CREATE ACCOUNT"), 20000)).click();
    const form = await waitFor("the registration form", () => $("[data-view='register'] form"));
    type($("input[name=displayName]", form), SETTINGS.name);
    type($("input[name=email]", form), SETTINGS.email);
    type($("input[name=password]", form), SETTINGS.password);
    type($("input[name=confirmPassword]", form), SETTINGS.password);
    form.requestSubmit();
    await waitFor("the shell", () => $("nav[aria-label='Apps']"));

    // ZORAZ: a new campaign, hosted.
    (await waitFor("ZORAZ on the home screen", () => $("[data-home-app='nexus']"))).click();
    await waitFor("the ZORAZ screen", () => $("[data-screen='nexus']"));
    (await waitFor("+ New FABVLA", () => button("+ New FABVLA"))).click();
    const dialog = await waitFor("the Create FABVLA dialog", () => $("[data-zoraz-dialog]"));
    await typeTaken(
      await waitFor("the name field", () => $("input[placeholder='NOMEN...']", dialog)),
      SETTINGS.campaign,
    );
    button("Create", dialog).click();
    await waitFor("the dialog to close", () => !$("[data-zoraz-dialog]"));
    const campaignId = (await waitFor("the campaign's card", () => $("[data-zoraz-card]"))).dataset.zorazCard;
    const userId = campaignId.split(":")[0];
    check(
      "the campaign's id is the user's id and the name's slug",
      campaignId === `${userId}:${SETTINGS.campaignSlug}`,
      campaignId,
    );

    (await waitFor("Host This FABVLA", () => button("Host This FABVLA"))).click();
    await waitFor("GERENS — You are hosting", () => sessionLine().includes("GERENS — You are hosting"));
    const code = (await waitFor("the session code", () => $("[data-zoraz-code]"))).textContent;
    check("the code shown on screen has four letters", /^[A-Z]{4}$/.test(code), code);
    await waitFor("TABERNA", taberna);
    const panel = await waitFor("PARTICIPES", particeps);
    check(
      "PARTICIPES counts the campaign's members",
      $("[data-particeps-counts]", panel)?.textContent === "1 DM • 0 players",
      $("[data-particeps-counts]", panel)?.textContent,
    );
    check(
      "PARTICIPES shows the session code",
      $("[data-particeps-session]", panel)?.textContent === `Session: ${code}`,
      $("[data-particeps-session]", panel)?.textContent,
    );
    check(
      "the host's badge says HOST",
      $("[data-role-badge]", panel)?.textContent === "HOST",
      $("[data-role-badge]", panel)?.textContent,
    );
    await box.put("desk-user-id", userId);
    await box.put("desk-code", code);

    // The player joins through the join dialog in Chromium.
    const playerName = await box.get("player-name");
    const peersLine = `1 connected: ${playerName}`;
    await waitFor(peersLine, () => $("[data-taberna-peers]")?.textContent.includes(peersLine), 30000);
    check("TABERNA shows the joined player", true, peersLine);
    check(
      "PARTICIPES still lists only the host",
      JSON.stringify(textsOf("[data-satellite='particeps'] [data-member-name]")) === JSON.stringify(["You (you)"]),
      JSON.stringify(textsOf("[data-satellite='particeps'] [data-member-name]")),
    );
    check(
      "the host's badge still says HOST once the player is in",
      $("[data-role-badge]", particeps())?.textContent === "HOST",
    );
    await box.put("desk-sees-player");

    // One line each way, typed in TABERNA.
    await box.get("player-sees-desk");
    const input = $("input[placeholder='Type a message...']", taberna());
    await typeTaken(input, SETTINGS.deskLine);
    $("[data-taberna-send]", taberna()).click();
    await box.put("desk-said");
    await box.get("player-said");
    await waitFor("the player's line", () => tabernaTexts().includes(SETTINGS.playerLine));
    await box.get("player-heard");
    const lines = () => JSON.stringify(tabernaTexts());
    const want = JSON.stringify([SETTINGS.deskLine, SETTINGS.playerLine]);
    check("TABERNA holds each line once, in order", lines() === want, lines());
    check(
      "the lines are the host's and the player's",
      JSON.stringify(textsOf("[data-satellite='taberna'] [data-taberna-from]")) ===
        JSON.stringify([SETTINGS.name, playerName]),
      JSON.stringify(textsOf("[data-satellite='taberna'] [data-taberna-from]")),
    );
    const own = JSON.stringify(all("[data-satellite='taberna'] [data-taberna-message]").map((m) => m.dataset.own));
    check("only the host's own line is marked as its own", own === JSON.stringify(["true", "false"]), own);
    await box.put("desk-heard");

    // The player leaves; then the host stops.
    await box.get("player-left");
    await waitFor("the player to be gone from TABERNA", () => !$("[data-taberna-peers]"));
    const count = (text) => tabernaTexts().filter((t) => t === text).length;
    check(
      "no line arrived twice by the time the player left",
      count(SETTINGS.deskLine) === 1 && count(SETTINGS.playerLine) === 1,
      lines(),
    );
    button("Stop Hosting").click();
    await waitFor("TABERNA to close", () => !$("[data-satellite='taberna']"));
    await waitFor("PARTICIPES to close", () => !$("[data-satellite='particeps']"));
    const host = await waitFor("Host This FABVLA again", () => button("Host This FABVLA"));
    check("Host This FABVLA is offered again", !host.disabled);
    check("no session code is shown after stopping", !$("[data-zoraz-code]"));
    check("no session line is left", !$("[data-zoraz-banner]"), $("[data-zoraz-banner]")?.textContent);
    check("the page raised no errors", window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
    await box.put("desk-stopped");
  } catch (error) {
    check("probe ran to the end", false, error && error.message ? error.message : error);
    await box.put("probe-failed", String(error && error.message ? error.message : error)).catch(() => {});
  }
  done();
})();
