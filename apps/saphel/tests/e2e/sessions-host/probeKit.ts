// What the desktop side's probe plans share: findings, the report to the
// host's test build, the test's mailbox, and waits on the session store.
import type { PeerMessage } from "../../../src/sessions/peerMessage";
import { useP2PStore } from "../../../src/sessions/useP2PStore";

declare const __MAILBOX_URL__: string;

export interface Result {
  name: string;
  ok: boolean;
  detail: string;
}

export const results: Result[] = [];
export const report = (message: unknown) =>
  (
    window as unknown as { webkit: { messageHandlers: { saphelProbe: { postMessage(m: unknown): void } } } }
  ).webkit.messageHandlers.saphelProbe.postMessage(message);
export const say = (text: string) => report({ type: "line", text: `probe: ${text}` });

export function check(name: string, ok: boolean, detail: unknown = ""): void {
  results.push({ name, ok, detail: typeof detail === "string" ? detail : JSON.stringify(detail) });
}

export const box = {
  async put(key: string, value = ""): Promise<void> {
    const response = await fetch(`${__MAILBOX_URL__}/put/${key}`, { method: "POST", body: value });
    if (!response.ok) throw new Error(`mailbox put ${key}: ${response.status}`);
  },
  async get(key: string): Promise<string> {
    const response = await fetch(`${__MAILBOX_URL__}/get/${key}`);
    const text = await response.text();
    if (!response.ok) throw new Error(`mailbox get ${key}: ${text}`);
    return text;
  },
};

export const p2p = () => useP2PStore.getState();
export const texts = () => p2p().messages.map((m) => m.text);
export const openPeers = () => (p2p().manager?.getConnectedPeers() ?? []).map((p) => p.id);

/** Waits until `ready` holds, looking on every store change and every 20 ms. */
export function until(ready: () => boolean, what: string, timeoutMs = 45_000): Promise<void> {
  return new Promise((resolve, reject) => {
    if (ready()) return resolve();
    const done = (error?: Error) => {
      clearInterval(poll);
      clearTimeout(timer);
      stop();
      if (error) reject(error);
      else resolve();
    };
    const look = () => {
      if (ready()) done();
    };
    const stop = useP2PStore.subscribe(look);
    const poll = setInterval(look, 20);
    const timer = setTimeout(() => done(new Error(`timed out waiting for ${what}`)), timeoutMs);
  });
}

export function collect(): PeerMessage[] {
  const received: PeerMessage[] = [];
  p2p().manager?.addMessageHandler((message) => received.push(message));
  return received;
}

export function bigPayload(message: PeerMessage | undefined): string {
  const payload = message?.payload as { big?: unknown } | undefined;
  return typeof payload?.big === "string" ? payload.big : "";
}

export function sameText(name: string, got: string, want: string): void {
  const at = [...want].findIndex((_, i) => got[i] !== want[i]);
  check(
    name,
    got === want,
    got === want
      ? `${got.length} characters`
      : `${got.length} characters, want ${want.length}; first difference near ${at}`,
  );
}
