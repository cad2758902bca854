// The service: one HTTP server on loopback with the base path "/api" for
// accounts, the relay and official content, the relay's WebSocket, and (when
// switched on) the test controls outside the base path.
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import type { Duplex } from "node:stream";
import { AccountStore } from "./accounts/accountStore.ts";
import * as auth from "./accounts/routes.ts";
import { loadOfficialPacks } from "./content/officialPacks.ts";
import { findOfficial, listOfficial } from "./content/routes.ts";
import { Faults, type ForcedAnswer } from "./control/faults.ts";
import { CONTROL_PATH, handleControl } from "./control/routes.ts";
import { answerPreflight, applyCorsHeaders, corsVerdict } from "./http/cors.ts";
import { isAllowedOrigin } from "./http/origins.ts";
import { answer, HttpError, sendBinary, sendJson, sendText, type JsonAnswer } from "./http/io.ts";
import { loadStateFile, StateFileWriter } from "./persistence/stateFile.ts";
import { DEFAULT_RELAY_LIMITS, type RelayLimits } from "./relay/limits.ts";
import { Relay } from "./relay/relay.ts";
import * as relayRoutes from "./relay/routes.ts";
import { createRelaySocketServer } from "./relay/socketServer.ts";

export const BASE_PATH = "/api";
export const LISTEN_HOST = "127.0.0.1";

export interface ServiceOptions {
  /** 0 picks any free port. */
  port: number;
  fixturesDir: string;
  /** Keeps accounts and sign-in sessions across restarts when set. */
  dataFile?: string;
  testControls?: boolean;
  accessTtlMs?: number;
  refreshTtlMs?: number;
  heartbeatMs?: number;
  /** What one client may take of the relay; each limit left out keeps its default. */
  relayLimits?: Partial<RelayLimits>;
  log?: (line: string) => void;
}

export interface RunningService {
  port: number;
  baseUrl: string;
  controlUrl: string | undefined;
  close(): Promise<void>;
}

export const DEFAULTS = {
  accessTtlMs: 60 * 60 * 1000,
  refreshTtlMs: 30 * 24 * 60 * 60 * 1000,
  heartbeatMs: 30 * 1000,
};

type Route = (
  req: IncomingMessage,
  res: ServerResponse,
  rest: string,
) => Promise<JsonAnswer | undefined> | JsonAnswer | undefined;

export async function startService(options: ServiceOptions): Promise<RunningService> {
  const log = options.log ?? ((line: string) => console.log(line));
  const faults = new Faults();
  const packs = await loadOfficialPacks(options.fixturesDir);

  let writer: StateFileWriter | undefined;
  const accounts = new AccountStore({
    accessTtlMs: options.accessTtlMs ?? DEFAULTS.accessTtlMs,
    refreshTtlMs: options.refreshTtlMs ?? DEFAULTS.refreshTtlMs,
    onChange: () => writer?.schedule(),
  });
  if (options.dataFile !== undefined) {
    const loaded = loadStateFile(options.dataFile);
    if (loaded.movedAsideTo !== undefined) {
      log(`state file ${options.dataFile} could not be read; kept it as ${loaded.movedAsideTo} and started empty`);
    }
    accounts.restore(loaded.state);
    writer = new StateFileWriter(
      options.dataFile,
      () => accounts.snapshot(),
      (error) => log(`could not save the state file: ${String(error)}`),
    );
  }

  const relayLimits: RelayLimits = { ...DEFAULT_RELAY_LIMITS, ...options.relayLimits };
  const relay = new Relay({ limits: relayLimits });
  const relaySockets = createRelaySocketServer(relay, {
    heartbeatMs: options.heartbeatMs ?? DEFAULTS.heartbeatMs,
    sendBufferBytes: relayLimits.sendBufferBytes,
    socketsPerClient: relayLimits.socketsPerClient,
    announceTimeoutMs: relayLimits.announceTimeoutMs,
    log,
  });

  const health: Route = async () => {
    // Unreferenced: a delayed answer never keeps a stopping process alive.
    if (faults.healthDelayMs > 0) await new Promise((resolve) => setTimeout(resolve, faults.healthDelayMs).unref());
    return answer(200, { status: "ok" });
  };
  const routes: Record<string, Partial<Record<string, Route>>> = {
    "/health": { GET: health },
    "/auth/register": { POST: (req) => auth.register(req, accounts) },
    "/auth/login": { POST: (req) => auth.login(req, accounts) },
    "/auth/logout": { POST: (req) => auth.logout(req, accounts) },
    "/auth/refresh": { POST: (req) => auth.refresh(req, accounts) },
    "/relay/host": { POST: (req) => relayRoutes.hostSession(req, relay) },
    "/relay/join": { POST: (req) => relayRoutes.joinSession(req, relay) },
    "/content/official": { GET: () => listOfficial(packs) },
    "/content/official/*": {
      GET: (_req, res, rest) => {
        const pack = findOfficial(packs, rest);
        sendBinary(res, 200, "application/zip", pack.archive, `${pack.entry.id.replace(/[^A-Za-z0-9._-]/g, "_")}.zip`);
        return undefined;
      },
    },
  };

  function findRoute(path: string): { methods: Partial<Record<string, Route>>; rest: string } | undefined {
    const exact = routes[path];
    if (exact !== undefined) return { methods: exact, rest: "" };
    const slash = path.lastIndexOf("/");
    if (slash <= 0) return undefined;
    const rest = path.slice(slash + 1);
    const wildcard = routes[`${path.slice(0, slash)}/*`];
    return wildcard !== undefined && rest !== "" ? { methods: wildcard, rest } : undefined;
  }

  function sendForced(res: ServerResponse, forced: ForcedAnswer): void {
    if (forced.body === "empty") {
      res.setHeader("Content-Length", 0);
      if (forced.statusText === undefined) res.writeHead(forced.status);
      else res.writeHead(forced.status, forced.statusText);
      res.end();
    } else if (forced.body === "text") {
      sendText(
        res,
        forced.status,
        "text/html; charset=utf-8",
        forced.text ?? "<html><body>Bad Gateway</body></html>",
        forced.statusText,
      );
    } else {
      sendJson(res, forced.status, forced.json ?? { message: forced.message ?? "Forced failure" }, forced.statusText);
    }
  }

  async function handleApi(req: IncomingMessage, res: ServerResponse, path: string): Promise<void> {
    const verdict = corsVerdict(req);
    if (verdict === "refused") throw new HttpError(403, "Origin not allowed");
    applyCorsHeaders(req, res);
    if (faults.down === "refuse") {
      req.socket.destroy();
      return;
    }
    if (answerPreflight(req, res, verdict)) return;
    if (faults.down === "unavailable") throw new HttpError(503, "Service unavailable");
    const method = req.method ?? "GET";
    const forced = faults.take(method, path);
    if (forced !== undefined) {
      sendForced(res, forced);
      return;
    }
    const route = findRoute(path);
    if (route === undefined) throw new HttpError(404, "Not found");
    const handler = route.methods[method];
    if (handler === undefined) {
      res.setHeader("Allow", Object.keys(route.methods).join(", "));
      throw new HttpError(405, "Method not allowed");
    }
    const result = await handler(req, res, route.rest);
    if (result !== undefined) sendJson(res, result.status, result.body);
  }

  const server = createServer((req, res) => {
    const pathname = new URL(req.url ?? "/", "http://localhost").pathname;
    const work = async (): Promise<void> => {
      if (pathname === BASE_PATH || pathname.startsWith(`${BASE_PATH}/`)) {
        await handleApi(req, res, pathname.slice(BASE_PATH.length) || "/");
      } else if (options.testControls === true && pathname.startsWith(`${CONTROL_PATH}/`)) {
        const result = await handleControl(req, pathname.slice(CONTROL_PATH.length), {
          faults,
          reset: () => {
            accounts.clear();
            relay.reset();
            faults.clear();
          },
          goneDown: () => relaySockets.terminateAll(),
          state: () => ({
            users: accounts.userCount,
            relay: relay.stats,
            down: faults.down,
            healthDelayMs: faults.healthDelayMs,
            forcedAnswers: faults.forcedAnswers,
          }),
        });
        sendJson(res, result.status, result.body);
      } else {
        throw new HttpError(404, "Not found");
      }
    };
    work().catch((error: unknown) => {
      if (res.headersSent || res.destroyed) {
        res.destroy();
        return;
      }
      if (error instanceof HttpError) {
        sendJson(res, error.status, { message: error.message });
      } else {
        log(
          `internal error on ${req.method} ${pathname}: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`,
        );
        sendJson(res, 500, { message: "Internal error" });
      }
    });
  });

  server.on("upgrade", (req: IncomingMessage, socket: Duplex, head: Buffer) => {
    const pathname = new URL(req.url ?? "/", "http://localhost").pathname;
    const refuse = (status: string): void => {
      socket.end(`HTTP/1.1 ${status}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
    };
    if (pathname !== `${BASE_PATH}/relay/ws`) return refuse("404 Not Found");
    const origin = req.headers.origin;
    if (origin !== undefined && !isAllowedOrigin(origin)) return refuse("403 Forbidden");
    if (faults.down === "refuse") return void socket.destroy();
    if (faults.down === "unavailable") return refuse("503 Service Unavailable");
    relaySockets.handleUpgrade(req, socket, head);
  });

  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(options.port, LISTEN_HOST, () => {
      server.off("error", reject);
      resolve();
    });
  });
  const port = (server.address() as AddressInfo).port;
  const origin = `http://${LISTEN_HOST}:${port}`;

  let closing: Promise<void> | undefined;
  return {
    port,
    baseUrl: `${origin}${BASE_PATH}`,
    controlUrl: options.testControls === true ? `${origin}${CONTROL_PATH}` : undefined,
    close() {
      closing ??= (async () => {
        await relaySockets.close();
        await new Promise<void>((resolve) => {
          server.close(() => resolve());
          server.closeAllConnections();
        });
        writer?.flush();
      })();
      return closing;
    },
  };
}
