// ZORAZ in Chromium against the service stand-in's relay, with real WebRTC on
// loopback: a GERENS hosts a campaign, a player joins it through the join
// dialog in another browser context, both see TABERNA and PARTICIPES, chat
// both ways, and leaving ends the session; a wrong code and a relay that is
// down are told to the user.
import assert from "node:assert/strict";
import { e2eTest } from "./harness/fixtures";
import {
  createFabula,
  joinAsGuest,
  leaveAsPlayer,
  ownLineMarks,
  participes,
  say,
  sessionLine,
  signedInAtZoraz,
  taberna,
  texts,
  typeJoinCode,
} from "./zoraz-support";

e2eTest(
  "hosts from ZORAZ, joins with the code, shows both panels with counts and badges, chats both ways, and Leave Session ends it",
  async (e2e) => {
    const gm = await signedInAtZoraz(e2e, "gm");
    await createFabula(gm.page, "Winter Tale");
    const campaignId = await gm.page.locator("[data-zoraz-card]").getAttribute("data-zoraz-card");
    const gmUserId = campaignId!.split(":")[0];
    assert.equal(campaignId, `${gmUserId}:winter-tale`);

    await gm.page.getByRole("button", { name: "Host This FABVLA" }).click();
    await sessionLine(gm.page).filter({ hasText: "GERENS — You are hosting" }).waitFor();
    const code = (await gm.page.locator("[data-zoraz-code]").textContent()) ?? "";
    assert.match(code, /^[A-Z]{4}$/);
    await taberna(gm.page).waitFor();
    assert.equal(await participes(gm.page).locator("[data-particeps-counts]").textContent(), "1 DM • 0 players");
    assert.equal(await participes(gm.page).locator("[data-particeps-session]").textContent(), `Session: ${code}`);
    assert.equal(await participes(gm.page).locator("[data-role-badge]").textContent(), "HOST");

    const player = await signedInAtZoraz(e2e, "player");
    // The player sees the host's campaign as a guest; the host's row carries the host's name.
    await joinAsGuest(player.page, code, gm.user.name);
    assert.equal(await participes(player.page).getByText(gmUserId).count(), 0, "PARTICIPES shows no id for the host");
    assert.deepEqual(await texts(gm.page, "[data-satellite='particeps'] [data-member-name]"), ["You (you)"]);

    await taberna(gm.page)
      .locator("[data-taberna-peers]", { hasText: `1 connected: ${player.user.name}` })
      .waitFor();
    await taberna(player.page)
      .locator("[data-taberna-peers]", { hasText: `1 connected: ${gm.user.name}` })
      .waitFor();

    await say(gm.page, "Welcome to the table");
    await taberna(player.page).locator("[data-taberna-text]", { hasText: "Welcome to the table" }).waitFor();
    await say(player.page, "Glad to be here");
    await taberna(gm.page).locator("[data-taberna-text]", { hasText: "Glad to be here" }).waitFor();
    assert.deepEqual(await texts(gm.page, "[data-satellite='taberna'] [data-taberna-from]"), [
      gm.user.name,
      player.user.name,
    ]);
    assert.deepEqual(await ownLineMarks(gm.page), ["true", "false"]);

    // Leaving resets the player's session and panels; the host sees the player go.
    await leaveAsPlayer(player.page);
    await taberna(gm.page).locator("[data-taberna-peers]").waitFor({ state: "detached" });

    await gm.page.getByRole("button", { name: "Stop Hosting" }).click();
    await gm.page.locator("[data-satellite='taberna']").waitFor({ state: "detached" });
    assert.equal(await gm.page.getByRole("button", { name: "Host This FABVLA" }).isEnabled(), true);
    assert.deepEqual([...gm.pageErrors, ...player.pageErrors], []);
  },
  { timeoutMs: 270_000 },
);

e2eTest("an unknown code is logged and the join dialog tells the player why", async (e2e) => {
  const player = await signedInAtZoraz(e2e, "player");
  await typeJoinCode(player.page, "zzzzz");
  const problem = player.page.locator("[data-zoraz-dialog]").getByRole("alert");
  await problem.waitFor();
  assert.match((await problem.textContent()) ?? "", /Invalid session code: no session is open under ZZZZ/);
  assert.ok(
    player.console.some((line) => line === "[warning] [ZORAZ] Invalid session code: ZZZZ"),
    player.console.join("\n"),
  );
  assert.equal(await player.page.locator("[data-zoraz-banner]").count(), 0);
  assert.equal(await player.page.locator("[data-satellite='taberna']").count(), 0);
});

e2eTest("with the relay down, hosting says it failed and never that it is hosting", async (e2e) => {
  const gm = await signedInAtZoraz(e2e, "gm");
  await createFabula(gm.page, "Lonely Tale");
  await e2e.service.setDown("unavailable");
  await gm.page.getByRole("button", { name: "Host This FABVLA" }).click();
  await sessionLine(gm.page).filter({ hasText: "Hosting failed:" }).waitFor();
  assert.equal(await gm.page.getByText("You are hosting").count(), 0);
  assert.equal(await gm.page.locator("[data-zoraz-code]").count(), 0);
  await gm.page.locator("[data-zoraz-banner-status]", { hasText: "Hosting failed:" }).waitFor();
  await e2e.service.setDown("up");
  await gm.page.getByRole("button", { name: "Stop Hosting" }).click();
  await gm.page.getByRole("button", { name: "Host This FABVLA" }).waitFor();
});

e2eTest(
  "when the relay goes mid-session, both stay connected and chat on, and the chip, ZORAZ, TABERNA and PARTICIPES all say so",
  async (e2e) => {
    const gm = await signedInAtZoraz(e2e, "gm");
    await createFabula(gm.page, "Stormy Tale");
    await gm.page.getByRole("button", { name: "Host This FABVLA" }).click();
    await sessionLine(gm.page).filter({ hasText: "GERENS — You are hosting" }).waitFor();
    const code = (await gm.page.locator("[data-zoraz-code]").textContent()) ?? "";
    const player = await signedInAtZoraz(e2e, "player");
    await joinAsGuest(player.page, code, gm.user.name);
    await taberna(gm.page)
      .locator("[data-taberna-peers]", { hasText: `1 connected: ${player.user.name}` })
      .waitFor();

    await e2e.service.setDown("unavailable"); // every relay socket is cut
    const sides = [
      { page: gm.page, chip: "GERENS", line: "GERENS — Relay lost: connected players stay, no new players can join" },
      { page: player.page, chip: "ZORAZ", line: "ZORAZ — Relay lost: still connected to GERENS, no rejoining" },
    ];
    for (const { page, line } of sides) {
      const chip = page.locator(".saphel-chip[data-health='relay-lost']");
      await chip.waitFor();
      assert.equal(await chip.locator(".saphel-chip-warning").textContent(), "RELAY LOST");
      assert.equal(await sessionLine(page).textContent(), ` ${line}`);
      const relayText = line.split(" — ")[1];
      assert.equal(
        ((await taberna(page).locator("[data-taberna-relay='lost']").textContent()) ?? "").trim(),
        relayText,
      );
      assert.match((await chip.locator("button").first().getAttribute("title")) ?? "", new RegExp(relayText));
      // Nothing claims the session is waiting or gone while it still carries chat.
      assert.equal(await page.getByText("Waiting for connection...").count(), 0);
      assert.equal(await page.getByText("Session ended").count(), 0);
      assert.equal(await taberna(page).locator("[data-taberna-peers]").count(), 1);
    }
    assert.equal(
      await participes(gm.page).locator("[data-particeps-relay='lost']").textContent(),
      "Relay lost: connected players stay, no new players can join",
    );
    assert.equal(
      await participes(player.page).locator("[data-particeps-session]").textContent(),
      "Relay lost: still connected to GERENS, no rejoining",
    );

    await say(gm.page, "The storm took the relay");
    await taberna(player.page).locator("[data-taberna-text]", { hasText: "The storm took the relay" }).waitFor();
    await say(player.page, "Still here");
    await taberna(gm.page).locator("[data-taberna-text]", { hasText: "Still here" }).waitFor();
    await e2e.service.setDown("up");
    assert.deepEqual([...gm.pageErrors, ...player.pageErrors], []);
  },
  { timeoutMs: 270_000 },
);

e2eTest("an offer that fails is closed and its player listed as failed; the next player connects", async (e2e) => {
  const gm = await signedInAtZoraz(e2e, "gm");
  // The game master's browser refuses its first offer; every connection it makes is kept for a look.
  await gm.context.addInitScript({
    content: `
      window.__connections = [];
      const Original = window.RTCPeerConnection;
      window.RTCPeerConnection = class extends Original {
        constructor(...args) { super(...args); window.__connections.push(this); }
      };
      let refused = false;
      const createOffer = Original.prototype.createOffer;
      Original.prototype.createOffer = function (...args) {
        if (!refused) { refused = true; return Promise.reject(new DOMException("offer refused for the test", "OperationError")); }
        return createOffer.apply(this, args);
      };`,
  });
  await gm.page.reload();
  await gm.page.locator("[data-screen='nexus']").waitFor();
  await createFabula(gm.page, "Fragile Tale");
  await gm.page.getByRole("button", { name: "Host This FABVLA" }).click();
  await sessionLine(gm.page).filter({ hasText: "GERENS — You are hosting" }).waitFor();
  const code = (await gm.page.locator("[data-zoraz-code]").textContent()) ?? "";

  const first = await signedInAtZoraz(e2e, "first player");
  await typeJoinCode(first.page, code.toLowerCase());
  const failed = taberna(gm.page).locator("[data-taberna-failed]");
  await failed.waitFor();
  assert.match((await failed.textContent()) ?? "", new RegExp(`Could not connect ${first.user.name}: .*offer refused`));
  assert.equal(await taberna(gm.page).locator("[data-taberna-peers]").count(), 0);
  assert.deepEqual(
    await gm.page.evaluate(() =>
      (window as unknown as { __connections: RTCPeerConnection[] }).__connections.map((c) => c.signalingState),
    ),
    ["closed"],
    "the failed offer's connection is closed, not left behind",
  );

  const second = await signedInAtZoraz(e2e, "second player");
  await joinAsGuest(second.page, code, gm.user.name);
  await taberna(gm.page)
    .locator("[data-taberna-peers]", { hasText: `1 connected: ${second.user.name}` })
    .waitFor();
  assert.equal(await failed.count(), 1, "the failed player stays listed as failed");
});
