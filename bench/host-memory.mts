// Memory of the desktop host in a working session, printed against its goal:
// the game master signs up, hosts a campaign and opens every app once (the
// host's test build walks the page's own controls: host-memory-desk.js),
// DUDEZI last with a 100-tile map holding 100 distinct props, and one player
// (Chromium, the map test page) joins and receives the map. The proportional
// set size (PSS) of the host's three processes (host, web process, network
// process) is read once it has settled: after sign-in with nothing open, with
// every app open and the player joined, and after every app is closed again.
// Beside each PSS figure: the pages the three processes wrote themselves
// (PSS shares each shared library's pages among every process on the machine
// that maps it, so it moves with other WebKit processes running alongside),
// and after a full collection the web process's own split of its memory into
// the page's JavaScript heap and the rest. Each process's memory is also
// split by kind of mapping (allocator heap, other anonymous memory, code made
// at run time, graphics buffers, libraries, files), as PSS / pages written.
// Run: bench/host-memory.sh (needs the native build and the built page).
import { spawn } from "node:child_process";
import { createRequire } from "node:module";
import { createServer } from "node:net";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { createFabricaRecord, type FabricaPrimitive } from "../apps/saphel/src/props/fabricaRecord";
import { buildMapDocument } from "../apps/saphel/src/world/maps/mapContents";
import { createMapDocument, type PlacedFabrica } from "../apps/saphel/src/world/maps/mapDocument";
import { formatMapDocument } from "../apps/saphel/src/world/maps/mapText";
import { addSquare, sceneOnlyStore } from "../apps/saphel/src/world/testing/worldFixture";
import { formatComposition, processComposition } from "./lib/smapsComposition";
import { writeDeskScript } from "../apps/saphel/tests/e2e/deskScript";
import { launchChromium } from "../apps/saphel/tests/e2e/harness/browser";
import { startStandIn } from "../apps/saphel/tests/e2e/harness/standIn";
import { openMapsPeer, serveMapsPage } from "../apps/saphel/tests/e2e/maps-support";
import { startMailbox } from "../apps/saphel/tests/e2e/sessions-host/mailbox";
import { ON_OWN_XVFB, writeStartScript } from "../apps/saphel/tests/e2e/sessions-host/desktopHost";

const root = resolve(import.meta.dirname, "..");
// The stand-in's WebSocket package (Node 20 has no WebSocket of its own).
const WebSocket = createRequire(join(root, "services", "package.json"))("ws") as typeof import("ws").WebSocket;
type WebSocket = InstanceType<typeof WebSocket>;
const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(root, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");
const GOAL_MB = 300;
const CAMPAIGN = { name: "Memory Bench", slug: "memory-bench" };
const MAP_NAME = "Bench Vale";
const SIDE = 10;
const PROPS = 100;

/** A 10 × 10 tile map, sculpted, with 100 distinct props of two primitives each, as its file's text. */
function benchMap(): { id: string; text: string } {
  const store = sceneOnlyStore();
  addSquare(store, -SIDE / 2, SIDE / 2 - 1);
  for (let i = 0; i < 300; i++) store.getState().modifyTerrain(Math.sin(i) * 90, Math.cos(i * 1.3) * 90, 0.8);
  const metadata = createMapDocument(MAP_NAME);
  store.setState({ currentMap: metadata, fabulaPath: "/bench" });
  const document = buildMapDocument(store.getState())!;
  const fabricae: PlacedFabrica[] = [];
  for (let i = 0; i < PROPS; i++) {
    const record = createFabricaRecord("sculpted-object", 1700000000000 + i);
    record.name = `Prop ${i}`;
    const primitive = (id: string, fields: Partial<FabricaPrimitive>): FabricaPrimitive => ({
      id,
      type: "cube",
      operation: "union",
      position: [0, 0.5, 0],
      rotation: [0, 0, 0],
      scale: [1, 1, 1],
      color: "#996633",
      ...fields,
    });
    record.sculpted = {
      primitives: [
        primitive(`prim_${i}_a`, {
          type: (["cube", "cylinder", "capsule", "sphere"] as const)[i % 4],
          scale: [1 + (i % 10) * 0.05, 1 + Math.floor(i / 10) * 0.05, 1],
          color: `#${((i * 0x2f1b3) & 0xffffff).toString(16).padStart(6, "0")}`,
        }),
        primitive(`prim_${i}_b`, {
          type: "sphere",
          operation: i % 3 === 0 ? "union" : "subtract",
          position: [0.4, 0.8 + (i % 7) * 0.02, 0],
          scale: [0.6, 0.6, 0.6],
        }),
      ],
    };
    fabricae.push({
      id: `00000000-0000-4000-8000-${String(i).padStart(12, "0")}`,
      fabricaId: record.id,
      name: record.name,
      position: { x: (i % 10) * 8 - 40, y: 0, z: Math.floor(i / 10) * 8 - 40 },
      rotation: { x: 0, y: (i % 8) * 0.7, z: 0 },
      scale: 1,
      embedded: true,
      fabricaData: JSON.stringify(record),
    });
  }
  return { id: metadata.id, text: formatMapDocument({ ...document, fabricae }) };
}

/** Every process under `pid`, itself first. */
function processTree(pid: number): number[] {
  const out = [pid];
  for (const task of safeList(`/proc/${pid}/task`)) {
    const children = safeRead(`/proc/${pid}/task/${task}/children`).trim();
    for (const child of children ? children.split(/\s+/) : []) out.push(...processTree(Number(child)));
  }
  return out;
}
function safeList(folder: string): string[] {
  try {
    return readdirSync(folder);
  } catch {
    return [];
  }
}
function safeRead(file: string): string {
  try {
    return readFileSync(file, "utf8");
  } catch {
    return "";
  }
}

interface Pss {
  host: number;
  web: number;
  network: number;
  /**
   * Pages the three processes wrote themselves (heaps, stacks, buffers): PSS
   * also counts a share of every shared library's pages, which moves with
   * whatever else on the machine maps the same libraries.
   */
  own: number;
  others: string;
}

/** PSS in MB of the host (the test build's own process) and the web and network processes under it. */
function readPss(hostPid: number): Pss {
  const pss: Pss = { host: 0, web: 0, network: 0, own: 0, others: "" };
  const others: string[] = [];
  for (const pid of processTree(hostPid)) {
    const rollup = safeRead(`/proc/${pid}/smaps_rollup`);
    const field = (name: string) => Number(new RegExp(`^${name}:\\s+(\\d+)`, "m").exec(rollup)?.[1] ?? 0);
    const kb = field("Pss");
    const name = safeRead(`/proc/${pid}/comm`).trim();
    const mb = kb / 1024;
    const own = field("Private_Dirty") / 1024;
    if (pid === hostPid) pss.host += mb;
    else if (name.startsWith("WebKitWebProces")) pss.web += mb;
    else if (name.startsWith("WebKitNetworkPr")) pss.network += mb;
    else if (mb > 0) others.push(`${name} ${mb.toFixed(1)}`);
    if (pid === hostPid || name.startsWith("WebKitWebProces") || name.startsWith("WebKitNetworkPr")) pss.own += own;
  }
  pss.others = others.join(", ");
  return pss;
}

const total = (p: Pss) => p.host + p.web + p.network;

/** The host's three processes by their part: "host", "web" and "network", with their ids. */
function roles(hostPid: number): [string, number][] {
  const found: [string, number][] = [];
  for (const pid of processTree(hostPid)) {
    const name = safeRead(`/proc/${pid}/comm`);
    if (pid === hostPid) found.push(["host", pid]);
    else if (name.startsWith("WebKitWebProces")) found.push(["web", pid]);
    else if (name.startsWith("WebKitNetworkPr")) found.push(["network", pid]);
  }
  return found;
}

/**
 * Readings a second apart whose written pages must agree within 1 % (or
 * 2 MB, whichever is more) before PSS counts as settled: PSS itself moves
 * with whatever else on the machine maps the same libraries. The web process
 * looks at its own size every 10 s and only then collects the page's heap
 * and drops its caches when it is over its limits, so the readings span two
 * of those checks: a shorter span could take a figure that the host itself
 * would have brought down a moment later.
 */
const SETTLE_READINGS = 21;

/** PSS once it has settled (at most two minutes). */
async function settledPss(hostPid: number): Promise<{ pss: Pss; settled: boolean }> {
  const readings: Pss[] = [];
  const until = Date.now() + 120_000;
  for (;;) {
    readings.push(readPss(hostPid));
    if (process.env.SAPHEL_BENCH_VERBOSE) {
      const r = readings.at(-1)!;
      console.error(
        `  ${total(r).toFixed(1)} MB (web ${r.web.toFixed(1)}, host ${r.host.toFixed(1)}; written ${r.own.toFixed(1)})`,
      );
    }
    const last = readings.slice(-SETTLE_READINGS).map((r) => r.own);
    if (last.length === SETTLE_READINGS) {
      const spread = Math.max(...last) - Math.min(...last);
      if (spread <= Math.max(2, 0.01 * Math.min(...last))) return { pss: readings.at(-1)!, settled: true };
    }
    if (Date.now() > until) return { pss: readings.at(-1)!, settled: false };
    await new Promise((wake) => setTimeout(wake, 1000));
  }
}

/**
 * The page's heap through WebKit's remote inspector (the host's test build
 * lets it inspect the page when asked): a full collection, or a snapshot.
 */
class PageInspector {
  private socket: WebSocket | null = null;
  private target: string | null = null;
  private next = 1;
  private readonly pending = new Map<
    number,
    (reply: { result?: Record<string, unknown>; error?: { message?: string } }) => void
  >();
  private readonly waiting = new Map<string, (params: Record<string, unknown>) => void>();

  constructor(private readonly port: number) {}

  private async connect(): Promise<void> {
    if (this.socket) return;
    // The inspector serves once the page is there; its page target is announced on connecting.
    for (;;) {
      const listing = await fetch(`http://127.0.0.1:${this.port}/`).then(
        (r) => r.text(),
        () => "",
      );
      const path = /\/socket\/\d+\/\d+\/WebPage/.exec(listing)?.[0];
      if (path) {
        this.socket = new WebSocket(`ws://127.0.0.1:${this.port}${path}`);
        break;
      }
      await new Promise((wake) => setTimeout(wake, 200));
    }
    this.socket.on("message", (data: Buffer) => {
      const message = JSON.parse(String(data)) as { method?: string; params?: Record<string, unknown> };
      if (message.method === "Target.targetCreated")
        this.target = (message.params!.targetInfo as { targetId: string }).targetId;
      if (message.method === "Target.dispatchMessageFromTarget") {
        const inner = JSON.parse(message.params!.message as string) as {
          id?: number;
          method?: string;
          params?: Record<string, unknown>;
        };
        if (inner.id && this.pending.has(inner.id)) {
          this.pending.get(inner.id)!(inner);
          this.pending.delete(inner.id);
        }
        if (inner.method && this.waiting.has(inner.method)) {
          this.waiting.get(inner.method)!(inner.params ?? {});
          this.waiting.delete(inner.method);
        }
      }
    });
    await new Promise<void>((open) => this.socket!.once("open", () => open()));
    while (!this.target) await new Promise((wake) => setTimeout(wake, 50));
  }

  async call(method: string, params: Record<string, unknown> = {}): Promise<Record<string, unknown>> {
    await this.connect();
    const id = this.next++;
    const reply = new Promise<{ result?: Record<string, unknown>; error?: { message?: string } }>((answer) =>
      this.pending.set(id, answer),
    );
    this.socket!.send(
      JSON.stringify({
        id: 1_000_000 + id,
        method: "Target.sendMessageToTarget",
        params: { targetId: this.target, message: JSON.stringify({ id, method, params }) },
      }),
    );
    const { result, error } = await reply;
    if (error) throw new Error(`${method}: ${error.message ?? JSON.stringify(error)}`);
    return result ?? {};
  }

  /** The parameters of the page's next event of this name. */
  nextEvent(method: string): Promise<Record<string, unknown>> {
    return new Promise((seen) => this.waiting.set(method, seen));
  }

  close(): void {
    this.socket?.close();
  }
}

/** A loopback port nothing listens on at this moment. */
function freePort(): Promise<number> {
  return new Promise((found, failed) => {
    const server = createServer();
    server.once("error", failed);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address() as { port: number };
      server.close(() => found(port));
    });
  });
}

/** The probe binary's process: a descendant of the X server wrapper started for it. */
async function findHostPid(wrapperPid: number): Promise<number> {
  for (;;) {
    const found = processTree(wrapperPid).find((pid) => safeRead(`/proc/${pid}/cmdline`).startsWith(probeBinary));
    if (found) return found;
    await new Promise((wake) => setTimeout(wake, 100));
  }
}

async function main() {
  if (!existsSync(probeBinary)) throw new Error(`missing ${probeBinary}: run scripts/build.sh first`);
  const bus = process.env.SAPHEL_HOST_BUS;
  if (!bus) throw new Error("run through bench/host-memory.sh (it gives the host a session bus with a keyring)");
  const home = process.env.HOME!;
  const work = join(home, "bench");
  const workspace = join(home, "workspace");
  const store = join(process.env.XDG_DATA_HOME ?? join(home, ".local", "share"), "com.halvedrin.tovrinsaphel");
  for (const folder of [work, workspace, store]) mkdirSync(folder, { recursive: true });
  writeFileSync(join(store, "settings.json"), JSON.stringify({ settings: { workspacePath: workspace } }));

  const [service, box, site, browser] = await Promise.all([
    startStandIn(),
    startMailbox(),
    serveMapsPage(),
    launchChromium(),
  ]);
  const rows: string[][] = [];
  const inspectorPort = await freePort();
  let hostOutput = "";
  let stopHost = async () => {};
  let inspector: PageInspector | undefined;
  try {
    const map = benchMap();
    const desk = writeDeskScript(join(work, "desk.js"), "../../../../bench/host-memory-desk.js", {
      mailbox: box.url,
      name: "Memory Master",
      email: `memory-${process.pid}@example.test`,
      password: "correct horse",
      campaign: CAMPAIGN.name,
      mapName: MAP_NAME,
    });
    const start = writeStartScript(join(work, "start.js"), service.baseUrl, ["window.__SAPHEL_ICE_SERVERS__ = [];"]);
    const [command, ...args] = ON_OWN_XVFB;
    const child = spawn(command, [...args, probeBinary, desk, start], {
      env: {
        ...process.env,
        DBUS_SESSION_BUS_ADDRESS: bus,
        SAPHEL_WEBRTC_LOOPBACK_ONLY: "1",
        SAPHEL_PROBE_SECONDS: "1800",
        SAPHEL_PROBE_INSPECTABLE: "1",
        WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${inspectorPort}`,
      },
      stdio: ["ignore", "pipe", "pipe"],
      detached: true,
    });
    child.stdout.setEncoding("utf8").on("data", (chunk: string) => (hostOutput += chunk));
    child.stderr.setEncoding("utf8").on("data", (chunk: string) => (hostOutput += chunk));
    const exited = new Promise<number | null>((done) => child.once("exit", (code) => done(code)));
    stopHost = async () => {
      try {
        process.kill(-child.pid!, "SIGTERM");
      } catch {
        // Ended already.
      }
      await exited;
    };
    const gaveUp = Promise.race([
      box.get("desk-failed", 3_600_000).then((why) => `the desk script failed: ${why}`),
      exited.then((status) => `the host ended early (status ${status})`),
    ]);
    const fromDesk = (key: string) =>
      Promise.race([box.get(key, 600_000), gaveUp.then((why) => Promise.reject(new Error(why)))]);
    void gaveUp.catch(() => {});
    const hostPid = await findHostPid(child.pid!);

    const pageInspector = new PageInspector(inspectorPort);
    inspector = pageInspector;
    const line = (what: string, pss: Pss, settled: boolean) => {
      const mb = total(pss);
      rows.push([
        what,
        `${mb.toFixed(1)} MB`,
        `host ${pss.host.toFixed(1)}, web ${pss.web.toFixed(1)}, network ${pss.network.toFixed(1)}; written ${pss.own.toFixed(1)}${settled ? "" : " (still moving)"}`,
      ]);
      console.error(`${what}: ${mb.toFixed(1)} MB (${rows.at(-1)![2]})${pss.others ? `; also ${pss.others}` : ""}`);
      return mb;
    };
    /** Each process's memory by kind of mapping: PSS / pages it wrote itself, in MB. */
    const compose = () => {
      for (const [role, pid] of roles(hostPid)) {
        const parts = formatComposition(processComposition(pid));
        rows.push([`    ${role} by kind (PSS/written MB)`, "", parts]);
        console.error(`    ${role} by kind (PSS/written MB): ${parts}`);
      }
    };
    /** PSS as it settles by itself, then after a full collection of the page's heap (what the page still holds). */
    const measure = async (what: string) => {
      const seen = await settledPss(hostPid);
      const mb = line(what, seen.pss, seen.settled);
      compose();
      await pageInspector.call("Heap.gc");
      const collected = await settledPss(hostPid);
      const held = line("  the same after a full collection of the page's heap", collected.pss, collected.settled);
      // What the web process's memory is made of, as WebKit counts it.
      const update = pageInspector.nextEvent("Memory.trackingUpdate");
      await pageInspector.call("Memory.startTracking");
      const { event } = (await update) as { event: { categories: { type: string; size: number }[] } };
      await pageInspector.call("Memory.stopTracking");
      // This build fills only "javascript" (the heap's blocks, with the memory its array buffers hold) and "other".
      const parts = event.categories
        .filter(({ size }) => size > 0)
        .map(({ type, size }) => `${type} ${(size / 1048576).toFixed(1)}`)
        .join(", ");
      rows.push([`    of it, as the web process counts it (MB)`, "", parts]);
      console.error(`    as the web process counts it (MB): ${parts}`);
      if (process.env.SAPHEL_BENCH_HEAP) {
        const { snapshotData } = await pageInspector.call("Heap.snapshot");
        writeFileSync(`${process.env.SAPHEL_BENCH_HEAP}-${rows.length}.json`, String(snapshotData));
      }
      if (process.env.SAPHEL_BENCH_SMAPS) {
        for (const [role, pid] of roles(hostPid)) {
          writeFileSync(`${process.env.SAPHEL_BENCH_SMAPS}-${rows.length}-${role}.txt`, safeRead(`/proc/${pid}/smaps`));
        }
      }
      return { mb, held };
    };

    await fromDesk("signed-in");
    await measure("signed in, no app open");
    box.put("go", "");

    await fromDesk("campaign-made");
    const maps = join(workspace, "fabulae", CAMPAIGN.slug, "maps");
    mkdirSync(maps, { recursive: true });
    writeFileSync(join(maps, `${map.id}.mundus`), map.text);
    box.put("map-written", map.id);
    await fromDesk("apps-open");
    const code = await fromDesk("desk-code");

    const player = await openMapsPeer(browser, site.url, service.baseUrl);
    await player.page.evaluate(async (typed) => {
      await window.__maps.join("bench-player", "Bench Player", typed);
      window.__maps.startSync();
    }, code);
    await player.page.waitForFunction(
      ([tiles, props]) => {
        const state = window.__maps.world.getState();
        return state.tiles.size === tiles && state.fabricae.size === props;
      },
      [SIDE * SIDE, PROPS],
      { timeout: 600_000 },
    );
    const open = await measure("every app opened, map shown, one player joined");

    box.put("close-apps", "");
    await fromDesk("apps-closed");
    const closed = await measure("every app closed again, player still joined");
    box.put("finish", "");
    const status = await exited;
    const failed = hostOutput.split("\n").filter((line) => line.startsWith("FAIL"));
    if (status !== 0 || failed.length > 0) throw new Error(`the desk script failed:\n${hostOutput}`);
    await player.close();

    console.log(`host memory (PSS of host, web and network processes; ${SIDE * SIDE} tiles, ${PROPS} distinct props)`);
    for (const [what, mb, parts] of rows) console.log(`${what.padEnd(56)} ${mb.padStart(10)}   ${parts}`);
    for (const [what, mb] of [
      ["while every app is open", open.mb],
      ["after every app is closed", closed.mb],
    ] as const) {
      console.log(
        `${`goal ${what}`.padEnd(56)} ${`≤ ${GOAL_MB} MB`.padStart(10)}   ${mb <= GOAL_MB ? "met" : "MISSED"} (${mb.toFixed(1)} MB)`,
      );
    }
    if (open.mb > GOAL_MB || closed.mb > GOAL_MB) process.exitCode = 1;
  } catch (error) {
    if (process.env.SAPHEL_SHOW_HOST_OUTPUT) console.error(hostOutput);
    throw error;
  } finally {
    inspector?.close();
    await stopHost();
    await Promise.allSettled([browser.close(), service.stop(), site.close(), box.close()]);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
