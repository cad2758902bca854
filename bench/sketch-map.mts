// The shared sketch map on loopback in Chromium against the stand-in's relay:
// the host paints with mouse moves at 120 per second for 10 s while 4 players
// watch. Every dot must reach every player, in the order it was painted, and
// no task on the host's page may take longer than 50 ms.
// Run: bench/sketch-map.sh (TypeScript through the stand-in's tsx).
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
import { startStandIn } from "../apps/saphel/tests/e2e/harness/standIn";
import { openSketchPeer, serveSketchMapPage, sketchSession } from "../apps/saphel/tests/e2e/sketchmap-support";

const PLAYERS = 4;
const MOVES_PER_SECOND = 120;
const SECONDS = 10;
const LONGEST_TASK_GOAL_MS = 50;

async function main() {
  const [service, site, browser] = await Promise.all([startStandIn(), serveSketchMapPage(), launchChromium()]);
  let failed = false;
  try {
    const { host, others } = await sketchSession(() => openSketchPeer(browser, site.url, service.baseUrl), PLAYERS);
    await host.page.evaluate(() => window.__sketch.recordSent());
    for (const player of others) await player.page.evaluate(() => window.__sketch.recordStrokes());

    const count = MOVES_PER_SECOND * SECONDS;
    const started = Date.now();
    const painted = await host.page.evaluate(([n, every]) => window.__sketch.paint(n, every), [
      count,
      1000 / MOVES_PER_SECOND,
    ] as const);
    const paintedMs = Date.now() - started;
    const sent = await host.page.evaluate(() => window.__sketch.strokes.slice());

    console.log(
      `host: ${painted.sent} moves painted in ${(paintedMs / 1000).toFixed(2)} s, ${sent.length} strokes sent`,
    );
    for (const [i, player] of others.entries()) {
      await player.page
        .waitForFunction((n) => window.__sketch.strokes.length >= n, sent.length, { timeout: 30_000 })
        .catch(() => {});
      const got = await player.page.evaluate(() => window.__sketch.strokes.slice());
      const inOrder = got.length === sent.length && got.every((dot, k) => dot === sent[k]);
      if (!inOrder) failed = true;
      console.log(
        `player ${i + 1}: ${got.length}/${sent.length} dots, ${inOrder ? "all in order" : "MISSING OR OUT OF ORDER"}`,
      );
    }
    if (sent.length !== count) failed = true;
    const longest = painted.longestTaskMs;
    if (longest > LONGEST_TASK_GOAL_MS) failed = true;
    console.log(
      `longest task on the host page: ${longest.toFixed(1)} ms (goal ≤ ${LONGEST_TASK_GOAL_MS} ms) ${longest <= LONGEST_TASK_GOAL_MS ? "ok" : "OVER"}`,
    );
    for (const peer of [host, ...others]) await peer.close();
  } finally {
    await Promise.allSettled([browser.close(), service.stop(), site.close()]);
  }
  console.log(failed ? "sketch map benchmark: goals missed" : "sketch map benchmark: every goal met");
  process.exit(failed ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
