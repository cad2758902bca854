// The relay's WebSocket endpoint: text frames in and out, a heartbeat that
// drops sockets whose peer has gone silently, a size limit per frame, and a
// limit on what may wait to be sent to a peer that has stopped reading.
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
  log: (line: string) => void;
}

export interface RelaySocketServer {
  handleUpgrade(req: IncomingMessage, socket: Duplex, head: Buffer): void;
  terminateAll(): void;
  close(): Promise<void>;
}

/** What the socket layer needs of the relay. */
export type RelayEndpoint = Pick<Relay, "open" | "receive" | "close">;

export function createRelaySocketServer(relay: RelayEndpoint, options: RelaySocketOptions): RelaySocketServer {
  const { heartbeatMs, sendBufferBytes, log } = options;
  const wss = new WebSocketServer({ noServer: true, maxPayload: MAX_FRAME_BYTES, clientTracking: true });
  const alive = new WeakMap<WebSocket, boolean>();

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
    ws.on("close", () => relay.close(connection));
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
