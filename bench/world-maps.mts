// Map files and map sync, printed against their goals: serialising a
// 100-tile sculpted map, listing 20 such maps from a real folder, sending a
// 100-tile map to 1, 4 and 8 players and a 1024-tile map to 4 over loopback
// WebRTC in Chromium (seconds and the host channel's peak buffered amount),
// and every solid of 100 copies of one prop and of 1000 distinct props
// after a load, with the longest page task meanwhile. Run: bench/world-maps.sh
import { promises as fsp } from "node:fs";
import * as os from "node:os";
import * as nodePath from "node:path";
import { installHost } from "../apps/saphel/src/host/testing/fakeHost";
import { createNodeFsHost } from "../apps/saphel/src/host/testing/nodeFsHost";
import { buildMapDocument } from "../apps/saphel/src/world/maps/mapContents";
import { createMapDocument } from "../apps/saphel/src/world/maps/mapDocument";
import { listMaps, writeMap } from "../apps/saphel/src/world/maps/mapFiles";
import { formatMapDocument } from "../apps/saphel/src/world/maps/mapText";
import { addSquare, sceneOnlyStore } from "../apps/saphel/src/world/testing/worldFixture";
import { descendantsCpuByProcess, descendantsCpuSeconds } from "./lib/processTime";
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
import { startStandIn } from "../apps/saphel/tests/e2e/harness/standIn";
import { openMapsPeer, serveMapsPage } from "../apps/saphel/tests/e2e/maps-support";

const median = (samples: number[]) => [...samples].sort((a, b) => a - b)[Math.floor(samples.length / 2)];
const rows: string[][] = [["figure", "value", "goal", ""]];
const report = (name: string, value: string, goal: string, met: boolean | null) => {
  rows.push([name, value, goal, met === null ? "" : met ? "met" : "MISSED"]);
  // Each figure as it comes (the sync cases take minutes), then the table at the end.
  console.error(`${name}: ${value}${goal ? ` (goal ${goal})` : ""}`);
};

function hundredTileMap() {
  const store = sceneOnlyStore();
  addSquare(store, -5, 4);
  for (let i = 0; i < 400; i++) store.getState().modifyTerrain(Math.sin(i) * 90, Math.cos(i * 1.3) * 90, 0.8);
  store.setState({ currentMap: createMapDocument("Bench"), fabulaPath: "/bench" });
  return store;
}

async function filePart() {
  const store = hundredTileMap();
  const serialise: number[] = [];
  let text = "";
  for (let i = 0; i < 15; i++) {
    const start = performance.now();
    text = formatMapDocument(buildMapDocument(store.getState())!);
    serialise.push(performance.now() - start);
  }
  const ms = median(serialise);
  report("serialise a 100-tile map (ms, median)", ms.toFixed(1), "≤ 150", ms <= 150);
  report("  its file size (MB)", (text.length / 1e6).toFixed(2), "", null);

  const home = await fsp.mkdtemp(nodePath.join(os.tmpdir(), "world-maps-bench-"));
  const restore = installHost(createNodeFsHost({ home }));
  try {
    const campaign = nodePath.join(home, "campaign");
    const document = buildMapDocument(store.getState())!;
    for (let i = 0; i < 20; i++) {
      await writeMap(campaign, { ...document, metadata: { ...createMapDocument(`Map ${i}`) } });
    }
    const listing: number[] = [];
    for (let i = 0; i < 5; i++) {
      const start = performance.now();
      const { items: list } = await listMaps(campaign);
      listing.push(performance.now() - start);
      if (list.length !== 20) throw new Error(`listed ${list.length} maps`);
    }
    const listMs = median(listing);
    report("list 20 such maps (ms, median)", listMs.toFixed(1), "≤ 1000", listMs <= 1000);
  } finally {
    restore();
    await fsp.rm(home, { recursive: true, force: true });
  }
}

interface Sampled {
  peak: number;
  sent: number;
  firstFrameAt: number;
  lastFrameAt: number;
  longestTaskMs: number;
}

/** Sync cases: tiles per side, players, goal in seconds (null: shown, no goal). */
const SYNC_CASES: [number, number, number | null][] = [
  [10, 1, 5],
  [10, 4, null],
  [10, 8, 4],
  [32, 4, 8],
];

async function syncPart() {
  const [service, site, browser] = await Promise.all([startStandIn(), serveMapsPage(), launchChromium()]);
  try {
    // WORLD_MAPS_SYNC_TILES=1024 runs only the cases of that many tiles.
    const only = Number(process.env.WORLD_MAPS_SYNC_TILES ?? 0);
    for (const [side, players, goal] of SYNC_CASES) {
      if (only > 0 && side * side !== only) continue;
      const tiles = side * side;
      await service.reset();
      const gm = await openMapsPeer(browser, site.url, service.baseUrl);
      const others = [];
      for (let i = 0; i < players; i++) others.push(await openMapsPeer(browser, site.url, service.baseUrl));
      try {
        // Big maps get rolling ground written straight into their grids (strokes walk every tile).
        await gm.page.evaluate(
          ([n, strokes]) => window.__maps.bigMap("Bench", n, strokes),
          [side, side > 10 ? 0 : 400],
        );
        const code = await gm.page.evaluate(async () => {
          const code = await window.__maps.host("bench-gm", "GM", "bench-fabula");
          window.__maps.startSync();
          (window as unknown as { stopSampling: () => Sampled }).stopSampling = window.__maps.sampleBuffered();
          return code;
        });
        const start = Date.now();
        // Each player's request sent and whole map read (unpacked and checked, before it is shown), in ms from the start.
        const requested: number[] = [];
        const read: number[] = [];
        // Each player's map shown (its tiles in place, those nearest the camera made) and whole (every tile made).
        const shown: number[] = [];
        const whole: number[] = [];
        for (const p of others)
          p.page.on("console", (line) => {
            if (line.text().startsWith("[DUDEZI] Client connected")) requested.push(Date.now() - start);
            if (line.text().startsWith("[DUDEZI] Received map data")) read.push(Date.now() - start);
          });
        const cpuBefore = descendantsCpuSeconds();
        const byProcessBefore = descendantsCpuByProcess();
        await Promise.all(
          others.map(async (p, i) => {
            await p.page.evaluate(
              async ({ id, typed }) => {
                await window.__maps.join(id, id, typed);
                window.__maps.startSync();
              },
              { id: `bench-p${i}`, typed: code },
            );
            await p.page.waitForFunction((count) => window.__maps.world.getState().tiles.size === count, tiles, {
              timeout: 300_000,
            });
            shown.push(Date.now() - start);
            // The tiles away from the camera follow in short tasks.
            await p.page.waitForFunction(() => !window.__maps.world.getState()._tileMeshesWaiting, null, {
              timeout: 300_000,
            });
            whole.push(Date.now() - start);
          }),
        );
        const seconds = Math.max(...shown) / 1000;
        const cpuSeconds = descendantsCpuSeconds() - cpuBefore;
        const byProcess = [...descendantsCpuByProcess()]
          .map(([pid, { seconds, kind }]) => ({ kind, seconds: seconds - (byProcessBefore.get(pid)?.seconds ?? 0) }))
          .filter((p) => p.seconds >= 0.1)
          .sort((a, b) => b.seconds - a.seconds);
        const { peak, sent, firstFrameAt, lastFrameAt, longestTaskMs } = await gm.page.evaluate(() =>
          (window as unknown as { stopSampling: () => Sampled }).stopSampling(),
        );
        report(
          `sync a ${tiles}-tile map to ${players} player${players > 1 ? "s" : ""}, join to shown (s)`,
          seconds.toFixed(2),
          goal === null ? "" : `≤ ${goal}`,
          goal === null ? null : seconds <= goal,
        );
        report(`  peak buffered amount on the host (MiB)`, (peak / 1048576).toFixed(2), "< 16", peak < 16 * 1048576);
        report(`  sent to each player (MB of text)`, (sent / players / 1e6).toFixed(2), "", null);
        report("  processor time of the browser meanwhile (s, user+sys)", cpuSeconds.toFixed(1), "", null);
        report("    by process", byProcess.map((p) => `${p.kind} ${p.seconds.toFixed(1)}`).join(", "), "", null);
        const at = (ms: number) => (ms / 1000).toFixed(2);
        const span = (values: number[]) => `${at(Math.min(...values))}–${at(Math.max(...values))}`;
        report("  players' requests sent (s from the start)", span(requested), "", null);
        if (firstFrameAt > 0) {
          report("  first frame of the map sent (s)", at(firstFrameAt - start), "", null);
          report("  last frame of the map sent (s)", at(lastFrameAt - start), "", null);
        }
        report("  players' maps read, before shown (s)", span(read), "", null);
        report("  players' maps shown (s)", span(shown), "", null);
        report("  players' maps whole, every tile made (s)", span(whole), "", null);
        report("  longest task of the host's page meanwhile (ms)", longestTaskMs.toFixed(0), "", null);
        // Figures move with what else runs on the machine.
        report(`  load average meanwhile (1 min)`, os.loadavg()[0].toFixed(1), "", null);
      } finally {
        for (const p of [gm, ...others]) await p.close();
      }
    }
  } finally {
    await Promise.allSettled([browser.close(), service.stop(), site.close()]);
  }
}

/** Each step of a 1024-tile map's way to a player but the wire, on one page, median of 5. */
async function phasesPart() {
  const [service, site, browser] = await Promise.all([startStandIn(), serveMapsPage(), launchChromium()]);
  try {
    const gm = await openMapsPeer(browser, site.url, service.baseUrl);
    try {
      await gm.page.evaluate(() => window.__maps.bigMap("Bench", 32, 0));
      const runs: Record<string, number>[] = [];
      for (let i = 0; i < 5; i++) runs.push(await gm.page.evaluate(() => window.__maps.syncPhases()));
      for (const name of Object.keys(runs[0]))
        report(`1024 tiles, ${name} (ms, median)`, median(runs.map((r) => r[name])).toFixed(0), "", null);
      report(`  load average meanwhile (1 min)`, os.loadavg()[0].toFixed(1), "", null);
    } finally {
      await gm.close();
    }
  } finally {
    await Promise.allSettled([browser.close(), service.stop(), site.close()]);
  }
}

/**
 * Every solid of 100 copies of one prop and of 1000 distinct props after the
 * 100-tile map that holds them loads (props placed and saved first, apart),
 * with the longest page task from the first prop placed until the last solid
 * shows, the longest before it, and the browser's processor time for the load.
 */
async function solidsPart() {
  const [service, site, browser] = await Promise.all([startStandIn(), serveMapsPage(), launchChromium()]);
  try {
    const gm = await openMapsPeer(browser, site.url, service.baseUrl);
    try {
      await gm.page.evaluate(() => window.__maps.bigMap("Bench", 10, 400));
      for (const distinct of [false, true]) {
        await gm.page.evaluate((d) => window.__maps.propsToLoad(d ? 1000 : 100, d), distinct);
        const cpuBefore = descendantsCpuSeconds();
        const { ms, longestTaskMs, longestBeforePropsMs } = await gm.page.evaluate(() =>
          window.__maps.solidsAfterLoad(),
        );
        const what = distinct ? "1000 distinct two-primitive props" : "100 copies of one prop";
        // The map's auto-save after the load is not part of these figures (see solidsAfterLoad).
        report(`all solids of ${what} after a load (ms)`, ms.toFixed(0), "≤ 3000", ms <= 3000);
        report(
          "  processor time of the browser for the load, page and workers (s, user+sys)",
          (descendantsCpuSeconds() - cpuBefore).toFixed(1),
          "",
          null,
        );
        const taskMs = (value: number) => (value === 0 ? "< 50" : value.toFixed(0));
        report(
          "  longest page task from the first prop placed on (ms)",
          taskMs(longestTaskMs),
          "≤ 50",
          longestTaskMs <= 50,
        );
        report(
          "  longest page task before, reading the file and making the tiles (ms)",
          taskMs(longestBeforePropsMs),
          "",
          null,
        );
      }
    } finally {
      await gm.close();
    }
  } finally {
    await Promise.allSettled([browser.close(), service.stop(), site.close()]);
  }
}

/** The parts to run: those named on the command line ("file", "sync", "phases", "solids"), else all. */
const PARTS: Record<string, () => Promise<void>> = {
  file: filePart,
  sync: syncPart,
  phases: phasesPart,
  solids: solidsPart,
};

async function main() {
  const asked = process.argv.slice(2);
  for (const name of asked)
    if (!(name in PARTS)) throw new Error(`no part "${name}": ${Object.keys(PARTS).join(", ")}`);
  for (const [name, part] of Object.entries(PARTS)) if (asked.length === 0 || asked.includes(name)) await part();
  console.log(
    `Map files and sync (load average ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} cores: times grow with it)`,
  );
  const widths = rows[0].map((_, i) => Math.max(...rows.map((r) => r[i].length)));
  for (const row of rows)
    console.log(row.map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i]))).join("  "));
  if (rows.some((r) => r[3] === "MISSED")) process.exitCode = 1;
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
