// What hostile clients cost everyone else, each against a stand-in process of
// its own with its default limits: the health check's answer time while many
// clients flood code requests, and the process's peak memory while a peer that
// has stopped reading is sent far more than any buffer holds.
import { spawn } from "node:child_process";
import { Agent } from "node:http";
import { readFileSync } from "node:fs";
import { startServiceProcess, type ServiceProcess } from "../testing/serviceProcess.ts";
import { openSession, postFrom } from "../testing/service.ts";

const FLOOD_CLIENTS = 32;
const FLOOD_MS = 5000;
const HEALTH_EVERY_MS = 25;
const STALLED_BYTES = 512 * 1024 * 1024;
const GOALS = { healthP95Ms: 100, peakRssMiB: 200 };

// The health check is timed from a process of its own, so the flood's own
// client work never counts as the service's answer time.
const HEALTH_PROBE = `
const { request } = require("node:http");
const [url, everyMs, forMs] = process.argv.slice(1);
const latencies = [];
const deadline = performance.now() + Number(forMs);
const once = () => new Promise((resolve, reject) => {
  const started = performance.now();
  const req = request(url, { localAddress: "127.0.0.200" }, (res) => {
    res.resume();
    res.on("end", () => resolve(performance.now() - started));
  });
  req.on("error", reject);
  req.end();
});
(async () => {
  while (performance.now() < deadline) {
    latencies.push(await once());
    await new Promise((resolve) => setTimeout(resolve, Number(everyMs)));
  }
  console.log(JSON.stringify(latencies));
})();
`;

function probeHealth(url: string): Promise<number[]> {
  const child = spawn(process.execPath, ["-e", HEALTH_PROBE, url, String(HEALTH_EVERY_MS), String(FLOOD_MS)], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  let output = "";
  child.stdout!.on("data", (chunk: Buffer) => (output += chunk.toString()));
  return new Promise((resolve, reject) =>
    child.once("exit", (code) =>
      code === 0 ? resolve(JSON.parse(output) as number[]) : reject(new Error(`the health probe exited with ${code}`)),
    ),
  );
}

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] ?? NaN;
}

async function codeFlood(service: ServiceProcess): Promise<string[]> {
  const deadline = performance.now() + FLOOD_MS;
  const statuses = new Map<number, number>();
  const flooders = Array.from({ length: FLOOD_CLIENTS }, async (_, i) => {
    const agent = new Agent({ keepAlive: true, maxSockets: 4, localAddress: `127.0.1.${i + 1}` });
    const lane = async (): Promise<void> => {
      for (let n = 0; performance.now() < deadline; n += 1) {
        const { status } = await postFrom(agent, `${service.baseUrl}/relay/host`, {
          fabula_id: `f:${n}`,
          host_name: "F",
        });
        statuses.set(status, (statuses.get(status) ?? 0) + 1);
      }
    };
    await Promise.all([lane(), lane(), lane(), lane()]);
    agent.destroy();
  });
  const [latencies] = await Promise.all([probeHealth(`${service.baseUrl}/health`), ...flooders]);
  const state = (await (await fetch(`${service.controlUrl}/state`)).json()) as { relay: { reservations: number } };
  latencies.sort((a, b) => a - b);
  const requests = [...statuses.values()].reduce((a, b) => a + b, 0);
  const p95 = percentile(latencies, 0.95);
  return [
    `code flood: ${FLOOD_CLIENTS} clients, ${requests} requests in ${FLOOD_MS / 1000} s ` +
      `(${[...statuses].map(([status, count]) => `${count}× ${status}`).join(", ")})`,
    `  codes held at the end: ${state.relay.reservations} of 279841`,
    `  /health during the flood: p50 ${percentile(latencies, 0.5).toFixed(1)} ms, ` +
      `p95 ${p95.toFixed(1)} ms, max ${(latencies.at(-1) ?? NaN).toFixed(1)} ms ` +
      `(goal p95 ≤ ${GOALS.healthP95Ms} ms: ${p95 <= GOALS.healthP95Ms ? "met" : "MISSED"})`,
  ];
}

function peakRssMiB(pid: number): number {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  const kib = Number(/VmHWM:\s+(\d+) kB/.exec(status)?.[1] ?? NaN);
  return kib / 1024;
}

async function stalledReader(service: ServiceProcess): Promise<string[]> {
  const { host, players } = await openSession(service.baseUrl, "SLOW", ["p-slow"]);
  players[0]!.socket.pause();
  const frame = JSON.stringify({ type: "offer", to: "p-slow", payload: { type: "offer", sdp: "x".repeat(200_000) } });
  let droppedAfter: number | undefined;
  let sent = 0;
  host.socket.on("message", (data) => {
    if (droppedAfter === undefined && String(data).includes('"peer-left"')) droppedAfter = sent;
  });
  while (sent < STALLED_BYTES) {
    await new Promise<void>((resolve, reject) =>
      host.socket.send(frame, (error) => (error ? reject(error) : resolve())),
    );
    sent += frame.length;
  }
  const peak = peakRssMiB(service.child.pid!);
  players[0]!.socket.terminate();
  host.socket.terminate();
  return [
    `stalled reader: ${(sent / 2 ** 20).toFixed(0)} MiB sent at a peer that reads nothing`,
    `  dropped after ${droppedAfter === undefined ? "never" : `${(droppedAfter / 2 ** 20).toFixed(1)} MiB`}`,
    `  service peak memory: ${peak.toFixed(0)} MiB resident ` +
      `(goal ≤ ${GOALS.peakRssMiB} MiB: ${peak <= GOALS.peakRssMiB ? "met" : "MISSED"})`,
  ];
}

async function main(): Promise<void> {
  for (const scenario of [codeFlood, stalledReader]) {
    const service = await startServiceProcess(["--test-controls"]);
    try {
      for (const line of await scenario(service)) console.log(line);
    } finally {
      await service.stop();
    }
  }
}

main().catch((error: unknown) => {
  console.error(error);
  process.exit(1);
});
