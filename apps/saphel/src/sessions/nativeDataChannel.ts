// A data channel that lives in the desktop host, driven through the bridge.
// Its connection routes the channel's events to it (see NativePeerConnection).
import { invoke } from "../host/invoke";
import type { SessionDataChannel } from "./rtcSurface";

type ChannelState = "connecting" | "open" | "closed";

/** Messages kept while nobody listens yet; more than this is a runaway peer. */
const MAX_BACKLOG = 1024;
/** The most texts, and characters, one call to the host carries. */
const MAX_BATCH = 512;
const MAX_BATCH_CHARS = 1 << 20;

export class NativeDataChannel implements SessionDataChannel {
  readonly connectionId: string;
  readonly _label: string;
  unlisten: (() => Promise<void>) | null = null;
  _readyState: ChannelState = "connecting";
  onopen: ((event: unknown) => void) | null = null;
  onclose: ((event: unknown) => void) | null = null;
  private messageHandler: ((event: { data: unknown }) => void) | null = null;
  private backlog: string[] = [];
  /** Texts sent in this turn of the page, not yet handed to the host. */
  private outbox: string[] = [];
  /** Sends answered by the host not yet: the bytes they carry and their answers. */
  private unanswered = new Set<Promise<void>>();
  private unansweredBytes = 0;
  bufferedAmountLowThreshold = 0;
  onbufferedamountlow: ((event: unknown) => void) | null = null;

  constructor(connectionId: string, label: string) {
    this.connectionId = connectionId;
    this._label = label;
  }

  get label(): string {
    return this._label;
  }

  get readyState(): ChannelState {
    return this._readyState;
  }

  get onmessage(): ((event: { data: unknown }) => void) | null {
    return this.messageHandler;
  }

  /** Messages that came before a handler was set are handed over now, in order. */
  set onmessage(handler: ((event: { data: unknown }) => void) | null) {
    this.messageHandler = handler;
    while (handler && this.messageHandler === handler && this.backlog.length > 0) {
      handler({ data: this.backlog.shift() });
    }
  }

  /** A channel made here is live once its connection routes events to it. */
  async init(): Promise<void> {
    await this.setupListener();
  }

  /** A channel the other side opened is open when the page learns of it. */
  initAsIncoming(): void {
    this._readyState = "open";
    void this.setupListener();
  }

  /** Events reach the channel through its connection's one subscription, made before the connection existed. */
  async setupListener(): Promise<void> {}

  /** Called by the connection for this channel's "data-channel-open". */
  receiveOpen(): void {
    if (this._readyState !== "connecting") return;
    this._readyState = "open";
    this.onopen?.({});
  }

  /** Called by the connection for this channel's "data-channel-message". */
  receiveMessage(data: string): void {
    if (this._readyState === "closed") return;
    if (this.messageHandler && this.backlog.length === 0) {
      this.messageHandler({ data });
      return;
    }
    if (this.backlog.length >= MAX_BACKLOG) {
      console.warn("[NativeDataChannel] Dropped a message nobody listened to on", this._label);
      return;
    }
    this.backlog.push(data);
  }

  /** Characters sent that the host has not answered yet: the channel's queue as the page sees it. */
  get bufferedAmount(): number {
    return this.unansweredBytes;
  }

  /**
   * Sends without waiting for the sends before it: the host hands a
   * channel's sends to the connection in the order they were called. The
   * texts sent in one turn of the page go to the host together, in one call
   * (the first as `data`, the rest in order as `following`), so a burst
   * costs one round trip, not one per message; a single text goes alone.
   */
  send(text: string): void {
    if (this._readyState !== "open") throw new Error(`Data channel ${this._label} is not open`);
    this.unansweredBytes += text.length;
    this.outbox.push(text);
    if (this.outbox.length === 1) queueMicrotask(() => this.flush());
  }

  /** Hands the waiting texts to the host, in calls of at most MAX_BATCH texts or MAX_BATCH_CHARS characters. */
  private flush(): void {
    while (this.outbox.length > 0) {
      let count = 0;
      let chars = 0;
      while (
        count < this.outbox.length &&
        count < MAX_BATCH &&
        (count === 0 || chars + this.outbox[count].length <= MAX_BATCH_CHARS)
      ) {
        chars += this.outbox[count].length;
        count += 1;
      }
      const [data, ...following] = this.outbox.splice(0, count);
      const args: Record<string, unknown> = { connectionId: this.connectionId, channel: this._label, data };
      if (following.length > 0) args.following = following;
      const answered: Promise<void> = invoke("webrtc_send_data", args).then(
        () => undefined,
        (error: unknown) => console.error("[NativeDataChannel] Send error:", error),
      );
      this.unanswered.add(answered);
      void answered.then(() => {
        this.unanswered.delete(answered);
        const before = this.unansweredBytes;
        this.unansweredBytes -= chars;
        if (before > this.bufferedAmountLowThreshold && this.unansweredBytes <= this.bufferedAmountLowThreshold)
          this.onbufferedamountlow?.({});
      });
    }
  }

  close(): void {
    if (this._readyState === "closed") return;
    // What was sent before closing still goes.
    this.flush();
    this._readyState = "closed";
    this.backlog = [];
    this.onclose?.({});
  }

  /** Resolves once every send so far has been answered. */
  async flushed(): Promise<void> {
    this.flush();
    while (this.unanswered.size > 0) await Promise.all([...this.unanswered]);
  }
}
