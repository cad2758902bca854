// Relay throughput: signalling messages per second through one stand-in
// process on loopback, against an anchor of the same frames bounced by a
// bare WebSocket echo server (no parsing, no routing) in a process of its own.
import { spawn } from "node:child_process";
import { startServiceProcess } from "../testing/serviceProcess.ts";
import WebSocket from "ws";
import { runRelayLoad } from "./relayLoad.ts";

const SCENARIOS = [
  { sessions: 10, peersPerSession: 6, messagesPerDirection: 100 },
  { sessions: 50, peersPerSession: 6, messagesPerDirection: 100 },
  { sessions: 50, peersPerSession: 6, messagesPerDirection: 400 },
];

const ECHO_SERVER = `
const { WebSocketServer } = require("ws");
const wss = new WebSocketServer({ host: "127.0.0.1", port: 0 }, () => console.log("port " + wss.address().port));
wss.on("connection", (ws) => ws.on("message", (data) => ws.send(data)));
`;

async function echoRate(clients: number, framesPerClient: number): Promise<number> {
  const child = spawn(process.execPath, ["-e", ECHO_SERVER], {
    stdio: ["ignore", "pipe", "inherit"],
    cwd: process.cwd(),
  });
  try {
    const port = await new Promise<number>((resolve) => {
      child.stdout!.on("data", (chunk: Buffer) => {
        const match = /port (\d+)/.exec(String(chunk));
        if (match) resolve(Number(match[1]));
      });
    });
    const sockets = await Promise.all(
      Array.from({ length: clients }, () => {
        const ws = new WebSocket(`ws://127.0.0.1:${port}`);
        return new Promise<WebSocket>((resolve, reject) => {
          ws.once("open", () => resolve(ws));
          ws.once("error", reject);
        });
      }),
    );
    const frame = JSON.stringify({
      type: "ice-candidate",
      to: "host",
      payload: { probe: { session: 1, sender: "player-1", to: "host", seq: 1 } },
    });
    const started = performance.now();
    await Promise.all(
      sockets.map(
        (ws) =>
          new Promise<void>((resolve) => {
            let back = 0;
            ws.on("message", () => {
              back += 1;
              if (back === framesPerClient) resolve();
            });
            for (let i = 0; i < framesPerClient; i += 1) ws.send(frame);
          }),
      ),
    );
    const seconds = (performance.now() - started) / 1000;
    for (const ws of sockets) ws.terminate();
    return (clients * framesPerClient) / seconds;
  } finally {
    child.kill();
  }
}

async function main(): Promise<void> {
  const rows: string[][] = [
    ["sessions", "peers", "msgs/dir", "messages", "seconds", "msgs/s", "echo msgs/s", "ratio", "lost", "misrouted"],
  ];
  for (const scenario of SCENARIOS) {
    const service = await startServiceProcess([]);
    try {
      const result = await runRelayLoad({ baseUrl: service.baseUrl, ...scenario, deadlineMs: 300_000 });
      const rate = result.delivered / (result.elapsedMs / 1000);
      const clients = scenario.sessions * scenario.peersPerSession;
      const anchor = await echoRate(clients, Math.round(result.expected / clients));
      rows.push([
        String(scenario.sessions),
        String(scenario.peersPerSession),
        String(scenario.messagesPerDirection),
        String(result.expected),
        (result.elapsedMs / 1000).toFixed(3),
        rate.toFixed(0),
        anchor.toFixed(0),
        (rate / anchor).toFixed(2),
        String(result.expected - result.delivered),
        String(result.misrouted),
      ]);
    } finally {
      await service.stop();
    }
  }
  const widths = rows[0]!.map((_, i) => Math.max(...rows.map((r) => r[i]!.length)));
  for (const row of rows) console.log(row.map((cell, i) => cell.padStart(widths[i]!)).join("  "));
}

main().catch((error: unknown) => {
  console.error(error);
  process.exit(1);
});
