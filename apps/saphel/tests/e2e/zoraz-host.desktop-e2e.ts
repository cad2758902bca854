// ZORAZ between the real desktop host and Chromium: the game master, inside
// the host's test build (WebRTC through the native bridge, loopback only),
// signs up, creates a campaign and hosts it through the page's own controls
// (zoraz-host/desk-probe.js); a Chromium player on the built page joins with
// the code shown on the host's screen through the join dialog; both see each
// other, chat once each way in TABERNA, and leaving and stopping reset both.
// Needs the native build and a Secret Service on the bus in SAPHEL_HOST_BUS.
// Run: scripts/test.d/47-host-zoraz.sh
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after } from "node:test";
import { writeDeskScript } from "./deskScript";
import { e2eTest } from "./harness/fixtures";
import { repoRoot } from "./harness/paths";
import { hostFindings, launchProbe, writeStartScript, type DesktopHost } from "./sessions-host/desktopHost";
import { startMailbox } from "./sessions-host/mailbox";
import { joinAsGuest, leaveAsPlayer, ownLineMarks, say, signedInAtZoraz, taberna, texts } from "./zoraz-support";

const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");

const DESK = { name: "Desk Gerens", email: `desk-${process.pid}@example.test`, password: "correct horse" };
const CAMPAIGN = { name: "Winter Tale", slug: "winter-tale" };
const DESK_LINE = "Welcome to the table, from the desktop";
const PLAYER_LINE = "Glad to be here, from Chromium";

let host: DesktopHost | undefined;
let work: string | undefined;
after(async () => {
  await host?.stop();
  if (process.env.SAPHEL_SHOW_HOST_OUTPUT && host) console.log(host.output());
  if (work) rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

/** The host's workspace and settings, as a user who chose a folder earlier left them. */
function prepareDesktopHome(): void {
  const home = process.env.HOME!;
  const dataHome = process.env.XDG_DATA_HOME ?? join(home, ".local", "share");
  const store = join(dataHome, "com.halvedrin.tovrinsaphel");
  mkdirSync(join(home, "workspace"), { recursive: true });
  mkdirSync(store, { recursive: true });
  writeFileSync(join(store, "settings.json"), JSON.stringify({ settings: { workspacePath: join(home, "workspace") } }));
}

e2eTest(
  "the desktop hosts from ZORAZ, a Chromium player joins with the code on its screen, both chat once each way, and leaving and stopping reset both",
  async (e2e) => {
    assert.ok(
      existsSync(probeBinary),
      `the host's test build is missing (${probeBinary}): build it first (scripts/build.sh)`,
    );
    const bus = process.env.SAPHEL_HOST_BUS;
    assert.ok(
      bus,
      "run with SAPHEL_HOST_BUS naming a session bus with a Secret Service (scripts/test.d/47-host-zoraz.sh)",
    );
    prepareDesktopHome();
    work = mkdtempSync(join(tmpdir(), "saphel-zoraz-host-"));
    const box = await startMailbox();
    try {
      const settings = {
        mailbox: box.url,
        ...DESK,
        campaign: CAMPAIGN.name,
        campaignSlug: CAMPAIGN.slug,
        deskLine: DESK_LINE,
        playerLine: PLAYER_LINE,
      };
      const probe = writeDeskScript(join(work, "desk-probe.js"), "zoraz-host/desk-probe.js", settings);
      const start = writeStartScript(join(work, "start.js"), e2e.service.baseUrl, [
        "window.__SAPHEL_ICE_SERVERS__ = [];",
      ]);
      host = launchProbe(probeBinary, [probe, start], {
        ...process.env,
        DBUS_SESSION_BUS_ADDRESS: bus,
        SAPHEL_WEBRTC_LOOPBACK_ONLY: "1",
      });

      // Every wait on the desktop gives up as soon as its probe or the host does.
      const gaveUp = Promise.race([
        box.get("probe-failed", 90_000).then((reason) => `the desktop probe failed: ${reason}`),
        host.exited.then((status) => `the host ended early (status ${status})`),
      ]);
      const fromDesk = async (key: string): Promise<string> => {
        const reason = gaveUp.then((why) => Promise.reject(new Error(`${why}\n${host?.output()}`)));
        return Promise.race([box.get(key, 60_000), reason]);
      };
      void gaveUp.catch(() => {});

      const [code, deskUserId, player] = await Promise.all([
        fromDesk("desk-code"),
        fromDesk("desk-user-id"),
        signedInAtZoraz(e2e, "player"),
      ]);
      assert.match(code, /^[A-Z]{4}$/, "the desktop reported the code on its screen");
      box.put("player-name", player.user.name);

      await joinAsGuest(player.page, code, DESK.name);
      assert.equal(
        await player.page.locator("[data-satellite='particeps']").getByText(deskUserId).count(),
        0,
        "PARTICIPES shows no id for the desktop host",
      );
      await taberna(player.page)
        .locator("[data-taberna-peers]", { hasText: `1 connected: ${DESK.name}` })
        .waitFor({ timeout: 20_000 });
      await fromDesk("desk-sees-player");
      box.put("player-sees-desk", "");

      await fromDesk("desk-said");
      await taberna(player.page).locator("[data-taberna-text]", { hasText: DESK_LINE }).waitFor();
      await say(player.page, PLAYER_LINE);
      await taberna(player.page).locator("[data-taberna-text]", { hasText: PLAYER_LINE }).waitFor();
      box.put("player-said", "");
      box.put("player-heard", "");
      await fromDesk("desk-heard");
      assert.deepEqual(
        await texts(player.page, "[data-satellite='taberna'] [data-taberna-text]"),
        [DESK_LINE, PLAYER_LINE],
        "each line once, in order",
      );
      assert.deepEqual(await texts(player.page, "[data-satellite='taberna'] [data-taberna-from]"), [
        DESK.name,
        player.user.name,
      ]);
      assert.deepEqual(await ownLineMarks(player.page), ["false", "true"]);

      await leaveAsPlayer(player.page);
      box.put("player-left", "");
      await fromDesk("desk-stopped");

      const { status, lines } = await hostFindings(host, 30_000);
      const failed = lines.filter((line) => line.startsWith("FAIL"));
      assert.deepEqual(failed, [], host.output());
      assert.equal(status, 0, host.output());
      assert.ok(lines.length >= 15, `the desktop probe reported its checks:\n${lines.join("\n")}`);
      assert.deepEqual(player.pageErrors, []);
    } finally {
      await box.close();
    }
  },
  { timeoutMs: 300_000 },
);
