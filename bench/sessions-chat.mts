// Peer sessions on loopback in Chromium against the stand-in's relay: time
// from "host" to the first chat line delivered to every one of 1, 3 and 6
// players, and chat round-trip latency host → player → host.
// Run: bench/sessions-chat.sh (TypeScript through the stand-in's tsx).
import type { Browser } from "playwright-core";
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
import { startStandIn, type StandIn } from "../apps/saphel/tests/e2e/harness/standIn";
import { openPeer, serveSessionsPage, type SessionsSite } from "../apps/saphel/tests/e2e/sessions-support";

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
    const said = host.page.evaluate(({ n, text }) => window.__sessions.sayWhenConnected(n, text), { n: players, text: line });
    await Promise.all(others.map((p, i) => p.page.evaluate(({ id, typed }) => window.__sessions.join(id, id, typed), { id: `bench-p${i}`, typed: code })));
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
      rows.push([String(players), String(percentile(times, 50)), String(Math.min(...times)), String(Math.max(...times))]);
    }
    const widths = rows[0].map((_, i) => Math.max(...rows.map((r) => r[i].length)));
    for (const row of rows) console.log(row.map((cell, i) => cell.padStart(widths[i])).join("  "));
    console.log("");
    console.log(`chat round trip host → player → host over ${roundTrips.length} lines (ms):`);
    console.log(
      `  median ${percentile(roundTrips, 50).toFixed(2)}  p95 ${percentile(roundTrips, 95).toFixed(2)}  max ${Math.max(...roundTrips).toFixed(2)}`,
    );
  } finally {
    await Promise.allSettled([browser.close(), service.stop(), site.close()]);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
