// Runs inside the desktop host's test build: the page's own native adapter
// (NativePeerConnection, every call an invoke and every event a host event)
// with two bridge connections in one page over loopback, measured the way
// native_bench.cpp measures the bridge directly. Reports one JSON line.
import { NativePeerConnection } from "../../apps/saphel/src/sessions/NativePeerConnection";
import type { SessionDataChannel } from "../../apps/saphel/src/sessions/rtcSurface";

declare const __BENCH_ARGS__: { pairs: number; messages: number; bytes: number; pings: number };

const report = (message: unknown) =>
  (
    window as unknown as { webkit: { messageHandlers: { saphelProbe: { postMessage(m: unknown): void } } } }
  ).webkit.messageHandlers.saphelProbe.postMessage(message);

interface Pair {
  ms: number;
  a: NativePeerConnection;
  b: NativePeerConnection;
  tx: SessionDataChannel;
  rx: SessionDataChannel;
}

async function openPair(): Promise<Pair> {
  const t0 = performance.now();
  const a = new NativePeerConnection();
  const b = new NativePeerConnection();
  await Promise.all([a.init(), b.init()]);
  a.onicecandidate = (e) => void (e.candidate && b.addIceCandidate(e.candidate.toJSON()));
  b.onicecandidate = (e) => void (e.candidate && a.addIceCandidate(e.candidate.toJSON()));
  const rxOpen = new Promise<SessionDataChannel>((resolve) => (b.ondatachannel = ({ channel }) => resolve(channel)));
  const tx = await a.createDataChannel("bench");
  const txOpen = new Promise<SessionDataChannel>((resolve) => {
    if (tx.readyState === "open") resolve(tx);
    else tx.onopen = () => resolve(tx);
  });
  const offer = await a.createOffer();
  await b.setRemoteDescription(offer);
  const answer = await b.createAnswer();
  await a.setRemoteDescription(answer);
  const [t, r] = await Promise.all([txOpen, rxOpen]);
  return { ms: performance.now() - t0, a, b, tx: t, rx: r };
}

const median = (v: number[]) => [...v].sort((x, y) => x - y)[Math.floor(v.length / 2)] ?? 0;
const p95 = (v: number[]) => [...v].sort((x, y) => x - y)[Math.min(v.length - 1, Math.floor(0.95 * v.length))] ?? 0;

async function run(): Promise<void> {
  if (document.readyState !== "complete") await new Promise((r) => addEventListener("load", r, { once: true }));
  const { pairs, messages, bytes, pings } = __BENCH_ARGS__;
  const openMs: number[] = [];
  for (let i = 0; i < pairs; ++i) {
    const p = await openPair();
    openMs.push(p.ms);
    await Promise.all([p.a.close(), p.b.close()]);
  }

  const { a, b, tx, rx } = await openPair();
  const payload = "p".repeat(bytes);
  let received = 0;
  let last = 0;
  const done = new Promise<void>((resolve) => {
    rx.onmessage = () => {
      last = performance.now();
      if (++received === messages) resolve();
    };
  });
  const start = performance.now();
  for (let i = 0; i < messages; ++i) tx.send(payload);
  await done;
  const seconds = (last - start) / 1000;

  const latency: number[] = [];
  for (let i = 0; i < pings; ++i) {
    const arrived = new Promise<number>((resolve) => (rx.onmessage = () => resolve(performance.now())));
    const sent = performance.now();
    tx.send(`ping ${i}`);
    latency.push((await arrived) - sent);
  }
  await Promise.all([a.close(), b.close()]);
  const warm = openMs.length > 1 ? openMs.slice(1) : openMs;
  report({
    type: "line",
    text: JSON.stringify({
      stack: "page adapter over the bridge",
      first_open_ms: openMs[0] ?? 0,
      open_ms: median(warm),
      messages,
      message_bytes: bytes,
      throughput_msgs_per_s: messages / seconds,
      throughput_mib_per_s: (messages * bytes) / seconds / (1024 * 1024),
      latency_ms_median: median(latency),
      latency_ms_p95: p95(latency),
    }),
  });
  report({ type: "done", results: [{ name: "page bench ran", ok: true }] });
}

run().catch((error: unknown) =>
  report({ type: "done", results: [{ name: "page bench ran", ok: false, detail: String(error) }] }),
);
