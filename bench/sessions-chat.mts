// Peer sessions on loopback in Chromium against the stand-in's relay: time
// from "host" to the first chat line delivered to every one of 1, 3 and 6
// players, and chat round-trip latency host → player → host. Then in the
// whole app, a game master hosting from ZORAZ and a player who joined, the
// game master's CPU slowed down 4 times: lines typed into TABERNA at 120 ms
// a key, the time from Enter to the line on the player's screen, and the
// page thread's work per key typed, each against its goal.
// Run: bench/sessions-chat.sh (TypeScript through the stand-in's tsx).
import type { Browser } from "playwright-core";
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
import { pageDist } from "../apps/saphel/tests/e2e/harness/paths";
import { startStandIn, type StandIn } from "../apps/saphel/tests/e2e/harness/standIn";
import { serveStatic } from "../apps/saphel/tests/e2e/harness/staticServer";
import { openPeer, serveSessionsPage, type SessionsSite } from "../apps/saphel/tests/e2e/sessions-support";
import { createFabula, joinAsGuest, signedInAtZoraz, taberna } from "../apps/saphel/tests/e2e/zoraz-support";
import { appPages } from "./lib/appPages";
import { bareFieldCost, costHeader, costLine, inputCosts, slowCpu, traced } from "./lib/inputCost";

const LINES = 12;
const KEY_DELAY_MS = 120;
const CHAT_GOAL_MS = 50;

const PLAYER_COUNTS = [1, 3, 6];
const ROUND_TRIPS = 200;

const percentile = (values: number[], p: number): number => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};

async function firstLine(browser: Browser, site: SessionsSite, service: StandIn, players: number, round: number) {
  const host = await openPeer(browser, site.url, service.baseUrl);
  const others = [];
  for (let i = 0; i < players; i++) others.push(await openPeer(browser, site.url, service.baseUrl));
  try {
    const line = `first-${round}`;
    const start = await host.page.evaluate(() => Date.now());
    const code = await host.page.evaluate(() => window.__sessions.host("bench-gm", "GM", "bench-fabula"));
    const said = host.page.evaluate(({ n, text }) => window.__sessions.sayWhenConnected(n, text), {
      n: players,
      text: line,
    });
    await Promise.all(
      others.map((p, i) =>
        p.page.evaluate(({ id, typed }) => window.__sessions.join(id, id, typed), { id: `bench-p${i}`, typed: code }),
      ),
    );
    await said;
    const arrivals = await Promise.all(
      others.map(async (p) => {
        await p.page.waitForFunction((text) => text in window.__sessions.arrivals, line);
        return p.page.evaluate((text) => window.__sessions.arrivals[text], line);
      }),
    );
    let roundTrips: number[] = [];
    if (players === 1) {
      await others[0].page.evaluate(() => window.__sessions.answerPings());
      roundTrips = await host.page.evaluate((n) => window.__sessions.roundTrips(n), ROUND_TRIPS);
    }
    return { ms: Math.max(...arrivals) - start, roundTrips };
  } finally {
    for (const p of [host, ...others]) await p.close();
  }
}

/** Lines typed into TABERNA in the whole app, as described at the top. */
async function typedLines(browser: Browser, service: StandIn) {
  const server = await serveStatic(pageDist);
  try {
    const e2e = appPages(browser, service, server.url);
    const gm = await signedInAtZoraz(e2e, "gm");
    await createFabula(gm.page, "Bench Tale");
    await gm.page.getByRole("button", { name: "Host This FABVLA" }).click();
    const code = (await gm.page.locator("[data-zoraz-code]").textContent()) ?? "";
    const player = await signedInAtZoraz(e2e, "player");
    await joinAsGuest(player.page, code, gm.user.name);
    await taberna(gm.page).locator("[data-taberna-peers]", { hasText: "1 connected" }).waitFor();

    // When each line shows on the player's screen, and when Enter was pressed for it on the game master's.
    await player.page.evaluate(() => {
      const seen: Record<string, number> = {};
      (window as unknown as { benchSeen: typeof seen }).benchSeen = seen;
      new MutationObserver(() => {
        for (const line of document.querySelectorAll("[data-satellite='taberna'] [data-taberna-text]")) {
          const text = line.textContent ?? "";
          if (!(text in seen)) seen[text] = performance.timeOrigin + performance.now();
        }
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });
    await gm.page.evaluate(() => {
      const entered: number[] = [];
      (window as unknown as { benchEntered: typeof entered }).benchEntered = entered;
      window.addEventListener(
        "keydown",
        (event) => {
          if (event.key === "Enter") entered.push(performance.timeOrigin + event.timeStamp);
        },
        { capture: true },
      );
    });
    await slowCpu(gm.page, 4);
    const field = taberna(gm.page).getByPlaceholder("Type a message...");
    await field.click();
    const lines = Array.from({ length: LINES }, (_, i) => `line ${String(i).padStart(2, "0")} rolls the dice`);
    const events = await traced(gm.page, async () => {
      for (const line of lines) {
        await field.pressSequentially(line, { delay: KEY_DELAY_MS });
        await gm.page.keyboard.press("Enter");
        await taberna(player.page).locator("[data-taberna-text]", { hasText: line }).waitFor();
      }
    });
    const entered = await gm.page.evaluate(() => (window as unknown as { benchEntered: number[] }).benchEntered);
    const seen = await player.page.evaluate(
      () => (window as unknown as { benchSeen: Record<string, number> }).benchSeen,
    );
    const arrivals = lines.map((line, i) => seen[line] - entered[i]);
    // The keys typed, without each line's Enter (its cost is the send, told by the arrival).
    const perLine = lines[0].length + 1;
    return { arrivals, keys: inputCosts(events).filter((_, i) => i % perLine !== perLine - 1) };
  } finally {
    await Promise.allSettled(browser.contexts().map((c) => c.close()));
    await server.close();
  }
}

async function main() {
  const [service, site, browser] = await Promise.all([startStandIn(), serveSessionsPage(), launchChromium()]);
  try {
    const rows = [["players", "host→first line (ms), median of 3", "min", "max"]];
    const roundTrips: number[] = [];
    for (const players of PLAYER_COUNTS) {
      const times: number[] = [];
      for (let round = 0; round < 3; round++) {
        await service.reset();
        const result = await firstLine(browser, site, service, players, round);
        times.push(result.ms);
        roundTrips.push(...result.roundTrips);
      }
      rows.push([
        String(players),
        String(percentile(times, 50)),
        String(Math.min(...times)),
        String(Math.max(...times)),
      ]);
    }
    const widths = rows[0].map((_, i) => Math.max(...rows.map((r) => r[i].length)));
    for (const row of rows) console.log(row.map((cell, i) => cell.padStart(widths[i])).join("  "));
    console.log("");
    console.log(`chat round trip host → player → host over ${roundTrips.length} lines (ms):`);
    console.log(
      `  median ${percentile(roundTrips, 50).toFixed(2)}  p95 ${percentile(roundTrips, 95).toFixed(2)}  max ${Math.max(...roundTrips).toFixed(2)}`,
    );

    await service.reset();
    const base = await bareFieldCost(browser);
    const { arrivals, keys } = await typedLines(browser, service);
    const p95 = percentile(arrivals, 95);
    console.log("");
    console.log(
      `TABERNA in the app, ${LINES} lines typed at ${KEY_DELAY_MS} ms a key, the game master's CPU slowed 4×:`,
    );
    console.log(
      `  Enter to the line on the player's screen: median ${percentile(arrivals, 50).toFixed(1)}  p95 ${p95.toFixed(1)}  max ${Math.max(...arrivals).toFixed(1)} ms   goal p95 ≤ ${CHAT_GOAL_MS} ms  ${p95 <= CHAT_GOAL_MS ? "met" : "MISSED"}`,
    );
    console.log(costHeader("  typing into TABERNA during the session, CPU slowed 4×", base));
    console.log(costLine(`chat field, ${keys.length} keys`, keys, 16, base).line);
  } finally {
    await Promise.allSettled([browser.close(), service.stop(), site.close()]);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
