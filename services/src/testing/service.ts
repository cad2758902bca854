// Test helpers: a service on 127.0.0.1 with any free port, JSON requests to
// it, and relay clients over real WebSockets that queue what they receive.
import { request, type Agent } from "node:http";
import { fileURLToPath } from "node:url";
import WebSocket from "ws";
import { startService, type RunningService, type ServiceOptions } from "../server.ts";

export const FIXTURES_DIR = fileURLToPath(new URL("../../fixtures/official", import.meta.url));

export function startTestService(options: Partial<ServiceOptions> = {}): Promise<RunningService> {
  return startService({ port: 0, fixturesDir: FIXTURES_DIR, testControls: true, log: () => {}, ...options });
}

export interface ApiReply {
  status: number;
  statusText: string;
  headers: Headers;
  text: string;
  json: unknown;
}

export async function call(url: string, init: RequestInit = {}): Promise<ApiReply> {
  const headers = new Headers(init.headers);
  if (init.body !== undefined && !headers.has("Content-Type")) headers.set("Content-Type", "application/json");
  const response = await fetch(url, { ...init, headers });
  const text = await response.text();
  let json: unknown;
  try {
    json = JSON.parse(text);
  } catch {
    json = undefined;
  }
  return { status: response.status, statusText: response.statusText, headers: response.headers, text, json };
}

export function post(url: string, body: unknown, headers: Record<string, string> = {}): Promise<ApiReply> {
  return call(url, { method: "POST", body: JSON.stringify(body), headers });
}

/**
 * A JSON POST sent from a chosen loopback address (any of 127.0.0.0/8), or
 * through an agent that holds its connections, so a test can play several
 * clients of the service from one machine.
 */
export function postFrom(from: string | Agent, url: string, body: unknown): Promise<ApiReply> {
  const text = JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const req = request(
      url,
      {
        method: "POST",
        ...(typeof from === "string" ? { localAddress: from } : { agent: from }),
        headers: { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(text) },
      },
      (res) => {
        const chunks: Buffer[] = [];
        res.on("data", (chunk: Buffer) => chunks.push(chunk));
        res.on("end", () => {
          const answer = Buffer.concat(chunks).toString("utf8");
          let json: unknown;
          try {
            json = JSON.parse(answer);
          } catch {
            json = undefined;
          }
          const headers = new Headers();
          for (const [name, value] of Object.entries(res.headers))
            if (typeof value === "string") headers.set(name, value);
          resolve({ status: res.statusCode ?? 0, statusText: res.statusMessage ?? "", headers, text: answer, json });
        });
      },
    );
    req.on("error", reject);
    req.end(text);
  });
}

export type RelayMessage = Record<string, unknown> & { type: string };

/** One peer's socket to the relay. Every received message is queued in order. */
export class RelayClient {
  private readonly queue: RelayMessage[] = [];
  private readonly waiters: Array<(message: RelayMessage) => void> = [];
  readonly closed: Promise<void>;

  private constructor(readonly socket: WebSocket) {
    socket.on("message", (data) => {
      const message = JSON.parse(String(data)) as RelayMessage;
      const waiter = this.waiters.shift();
      if (waiter !== undefined) waiter(message);
      else this.queue.push(message);
    });
    this.closed = new Promise((resolve) => socket.once("close", () => resolve()));
  }

  /** A client around a socket that is already open. */
  static wrap(socket: WebSocket): RelayClient {
    return new RelayClient(socket);
  }

  /** A socket to the relay; `localAddress` picks the loopback address it comes from. */
  static async connect(
    baseUrl: string,
    headers: Record<string, string> = {},
    localAddress?: string,
  ): Promise<RelayClient> {
    const socket = new WebSocket(`${baseUrl.replace(/^http/, "ws")}/relay/ws`, {
      headers,
      ...(localAddress !== undefined ? { localAddress } : {}),
    });
    await new Promise<void>((resolve, reject) => {
      socket.once("open", () => resolve());
      socket.once("error", reject);
    });
    return new RelayClient(socket);
  }

  send(message: unknown): void {
    this.socket.send(typeof message === "string" ? message : JSON.stringify(message));
  }

  /** The next message, in arrival order; fails after timeoutMs (a guard against hangs, not a speed check). */
  next(timeoutMs = 30_000): Promise<RelayMessage> {
    const queued = this.queue.shift();
    if (queued !== undefined) return Promise.resolve(queued);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        const index = this.waiters.indexOf(waiter);
        if (index >= 0) this.waiters.splice(index, 1);
        reject(new Error("no relay message arrived"));
      }, timeoutMs);
      const waiter = (message: RelayMessage): void => {
        clearTimeout(timer);
        resolve(message);
      };
      this.waiters.push(waiter);
    });
  }

  get pending(): number {
    return this.queue.length;
  }

  async close(): Promise<void> {
    this.socket.close();
    await this.closed;
  }
}

/** A host of `code` and its players, each announced and acknowledged. */
export async function openSession(
  baseUrl: string,
  code: string,
  playerIds: string[],
  localAddress?: string,
): Promise<{ host: RelayClient; players: RelayClient[] }> {
  const host = await RelayClient.connect(baseUrl, {}, localAddress);
  host.send({ type: "host-session", clavisZoraz: code, peerId: "host-1", peerName: "Game Master" });
  const ready = await host.next();
  if (ready.type !== "session-ready") throw new Error(`host got ${JSON.stringify(ready)}`);
  const players: RelayClient[] = [];
  for (const id of playerIds) {
    const player = await RelayClient.connect(baseUrl, {}, localAddress);
    player.send({ type: "join-session", clavisZoraz: code, peerId: id, peerName: `Name of ${id}` });
    const info = await player.next();
    if (info.type !== "host-info") throw new Error(`player got ${JSON.stringify(info)}`);
    const joined = await host.next();
    if (joined.type !== "peer-joined") throw new Error(`host got ${JSON.stringify(joined)}`);
    players.push(player);
  }
  return { host, players };
}
