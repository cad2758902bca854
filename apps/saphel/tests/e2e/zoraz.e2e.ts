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
    // The player sees the host's campaign as a guest; the host's row carries the host's id.
    await joinAsGuest(player.page, code, gmUserId);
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
  { timeoutMs: 90_000 },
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
