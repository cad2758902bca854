// The relay's WebSocket endpoint: text frames in and out, a heartbeat that
// drops sockets whose peer has gone silently, a size limit per frame, a
// limit on what may wait to be sent to a peer that has stopped reading, a cap
// on the sockets one address holds open, and a deadline for a new socket to
// host or join a session.
import type { IncomingMessage } from "node:http";
import type { Duplex } from "node:stream";
import { WebSocketServer, type WebSocket } from "ws";
import type { Relay, RelayConnection } from "./relay.ts";
import type { OutgoingMessage } from "./messages.ts";

/** Larger messages get a non-fatal error; the socket stays. */
export const MAX_MESSAGE_BYTES = 256 * 1024;
/** Frames beyond this close the socket (protects the process's memory). */
export const MAX_FRAME_BYTES = 4 * 1024 * 1024;

export interface RelaySocketOptions {
  heartbeatMs: number;
  /** A socket with more than this waiting to be sent is dropped. */
  sendBufferBytes: number;
  /** Sockets one remote address may hold open (handshakes included); a further one is refused with 429. */
  socketsPerClient: number;
  /** A socket that has not hosted or joined a session this long after it opened is closed. */
  announceTimeoutMs: number;
  log: (line: string) => void;
}

export const TOO_MANY_SOCKETS = "Too many relay connections from this address";

export function announceTimeoutText(ms: number): string {
  return `No session was hosted or joined within ${ms / 1000} s of connecting; the connection is closed`;
}

export interface RelaySocketServer {
  handleUpgrade(req: IncomingMessage, socket: Duplex, head: Buffer): void;
  terminateAll(): void;
  close(): Promise<void>;
}

/** What the socket layer needs of the relay. */
export type RelayEndpoint = Pick<Relay, "open" | "receive" | "close" | "isAnnounced">;

export function createRelaySocketServer(relay: RelayEndpoint, options: RelaySocketOptions): RelaySocketServer {
  const { heartbeatMs, sendBufferBytes, socketsPerClient, announceTimeoutMs, log } = options;
  const wss = new WebSocketServer({ noServer: true, maxPayload: MAX_FRAME_BYTES, clientTracking: true });
  const alive = new WeakMap<WebSocket, boolean>();
  // Open sockets per remote address, counted from the handshake until the connection is gone.
  const held = new Map<string, number>();

  wss.on("connection", (ws: WebSocket, req: IncomingMessage) => {
    const client = req.socket.remoteAddress ?? "";
    const connection: RelayConnection = {
      send(message: OutgoingMessage) {
        if (ws.readyState !== ws.OPEN) return;
        const text = JSON.stringify(message);
        // What the peer has not read piles up here; past the limit the peer is dropped, not waited for.
        if (ws.bufferedAmount + Buffer.byteLength(text) > sendBufferBytes) {
          log(`relay: dropped a socket from ${client}: over ${sendBufferBytes} bytes waited for its peer to read them`);
          ws.terminate();
          return;
        }
        ws.send(text);
      },
      terminate() {
        ws.terminate();
      },
    };
    alive.set(ws, true);
    relay.open(connection, client);
    const deadline = setTimeout(() => {
      if (relay.isAnnounced(connection) || ws.readyState !== ws.OPEN) return;
      const refusal = JSON.stringify({ type: "error", message: announceTimeoutText(announceTimeoutMs), fatal: true });
      ws.send(refusal, () => ws.terminate());
    }, announceTimeoutMs);
    deadline.unref();
    ws.on("pong", () => alive.set(ws, true));
    ws.on("message", (data, isBinary) => {
      const bytes = Buffer.isBuffer(data) ? data : Array.isArray(data) ? Buffer.concat(data) : Buffer.from(data);
      if (isBinary) {
        connection.send({ type: "error", message: "Messages must be JSON text", fatal: false });
      } else if (bytes.length > MAX_MESSAGE_BYTES) {
        connection.send({ type: "error", message: `Messages are limited to ${MAX_MESSAGE_BYTES} bytes`, fatal: false });
      } else {
        try {
          relay.receive(connection, bytes.toString("utf8"));
        } catch (error) {
          // One message the relay cannot handle must not take every other session down with it.
          log(
            `relay: could not handle a message: ${error instanceof Error ? (error.stack ?? error.message) : String(error)}`,
          );
          connection.send({ type: "error", message: "The relay could not handle this message", fatal: false });
        }
      }
    });
    ws.on("close", () => {
      clearTimeout(deadline);
      relay.close(connection);
    });
    ws.on("error", () => ws.terminate());
  });

  const heartbeat =
    heartbeatMs > 0
      ? setInterval(() => {
          for (const ws of wss.clients) {
            if (alive.get(ws) === false) {
              ws.terminate();
              continue;
            }
            alive.set(ws, false);
            ws.ping();
          }
        }, heartbeatMs)
      : undefined;
  heartbeat?.unref();

  return {
    handleUpgrade(req, socket, head) {
      const client = req.socket.remoteAddress ?? "";
      const count = held.get(client) ?? 0;
      if (count >= socketsPerClient) {
        const body = JSON.stringify({ message: TOO_MANY_SOCKETS });
        socket.end(
          `HTTP/1.1 429 Too Many Requests\r\nConnection: close\r\nContent-Type: application/json\r\n` +
            `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`,
        );
        return;
      }
      held.set(client, count + 1);
      socket.once("close", () => {
        const left = (held.get(client) ?? 1) - 1;
        if (left > 0) held.set(client, left);
        else held.delete(client);
      });
      wss.handleUpgrade(req, socket, head, (ws) => wss.emit("connection", ws, req));
    },
    terminateAll() {
      for (const ws of wss.clients) ws.terminate();
    },
    close() {
      if (heartbeat !== undefined) clearInterval(heartbeat);
      for (const ws of wss.clients) ws.terminate();
      return new Promise((resolve) => wss.close(() => resolve()));
    },
  };
}
