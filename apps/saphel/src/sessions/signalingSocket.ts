// The relay WebSocket of one session: sends while open (drops otherwise),
// and hands incoming messages to the session one at a time, in order.
import type { OutgoingSignal } from "./signalMessages";

export const SIGNALING_FAILED = "Signaling connection failed";

/** The part of a WebSocket the session uses. */
export interface SocketLike {
  readonly readyState: number;
  send(text: string): void;
  close(): void;
  onopen: ((event: unknown) => void) | null;
  onerror: ((event: unknown) => void) | null;
  onclose: ((event: unknown) => void) | null;
  onmessage: ((event: { data: unknown }) => void) | null;
}

export type SocketFactory = (url: string) => SocketLike;

const OPEN = 1;

export const browserSocketFactory: SocketFactory = (url) => new WebSocket(url) as unknown as SocketLike;

export interface SignalingHandlers {
  /** Handles one parsed message; the next waits until it has finished. */
  onMessage(message: unknown): Promise<void>;
  onError(error: Error): void;
  onClose(): void;
}

export class SignalingSocket {
  private socket: SocketLike | null = null;
  private queue: Promise<void> = Promise.resolve();
  private closedByUs = false;
  /** Fails the open that is still waiting, when the socket is closed before it opened. */
  private abandonOpen: ((error: Error) => void) | null = null;

  constructor(
    private readonly handlers: SignalingHandlers,
    private readonly factory: SocketFactory = browserSocketFactory,
  ) {}

  /** Opens the socket and sends `first` as soon as it is open. */
  open(url: string, first: OutgoingSignal): Promise<void> {
    return new Promise<void>((resolve, reject) => {
      let pending = true;
      this.abandonOpen = (error) => {
        if (!pending) return;
        pending = false;
        reject(error);
      };
      let socket: SocketLike;
      try {
        socket = this.factory(url);
      } catch (error) {
        reject(error instanceof Error ? error : new Error(String(error)));
        return;
      }
      this.socket = socket;
      socket.onopen = () => {
        console.log("[WebRTC] Signaling connected");
        this.send(first);
        pending = false;
        resolve();
      };
      socket.onerror = (event) => {
        if (this.closedByUs) return;
        console.error("[WebRTC] Signaling error:", event);
        const error = new Error(SIGNALING_FAILED);
        this.handlers.onError(error);
        if (pending) {
          pending = false;
          reject(error);
        }
      };
      socket.onclose = () => {
        if (this.closedByUs) return;
        console.log("[WebRTC] Signaling disconnected");
        if (pending) {
          // Closed before it ever opened, without an error event first.
          pending = false;
          const error = new Error(SIGNALING_FAILED);
          this.handlers.onError(error);
          reject(error);
        }
        this.handlers.onClose();
      };
      socket.onmessage = (event) => this.receive(event.data);
    });
  }

  private receive(data: unknown): void {
    if (this.closedByUs) return;
    let message: unknown;
    try {
      if (typeof data !== "string") throw new Error("not a text message");
      message = JSON.parse(data);
    } catch (error) {
      console.error("[WebRTC] Failed to parse signaling message:", error);
      return;
    }
    this.queue = this.queue
      .then(() => (this.closedByUs ? undefined : this.handlers.onMessage(message)))
      .catch((error: unknown) => {
        console.error("[WebRTC] Failed to handle signaling message:", error);
      });
  }

  /** Serialises and sends one message while the socket is open; otherwise drops it. */
  send(message: OutgoingSignal): void {
    const socket = this.socket;
    if (!socket || socket.readyState !== OPEN) return;
    socket.send(JSON.stringify(message));
  }

  /** Closes the socket; no handler is called for anything after this, and an open still waiting fails. */
  close(): void {
    this.closedByUs = true;
    const abandon = this.abandonOpen;
    this.abandonOpen = null;
    abandon?.(new Error("Signaling socket closed"));
    const socket = this.socket;
    this.socket = null;
    if (!socket) return;
    socket.onopen = null;
    socket.onmessage = null;
    socket.onerror = null;
    socket.onclose = null;
    try {
      socket.close();
    } catch {
      // Closing a socket that never opened can throw in some engines.
    }
  }

  /** Resolves once every message received so far has been handled. */
  idle(): Promise<void> {
    return this.queue;
  }
}
