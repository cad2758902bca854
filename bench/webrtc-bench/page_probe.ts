// Runs inside the desktop host's test build: the page's own native adapter
// (NativePeerConnection, every call an invoke and every event a host event)
// with two bridge connections in one page over loopback, measured the way
// native_bench.cpp measures the bridge directly. As the page does when ZORAZ
// is shown, it first asks whether the bridge is there. Reports one JSON line.
import { NativePeerConnection } from "../../apps/saphel/src/sessions/NativePeerConnection";
import type { SessionDataChannel } from "../../apps/saphel/src/sessions/rtcSurface";
import { initWebRTC } from "../../apps/saphel/src/sessions/webrtcSupport";

declare const __BENCH_ARGS__: { pairs: number; messages: number; sizes: number[]; pings: number };

const report = (message: unknown) =>
  (
    window as unknown as { webkit: { messageHandlers: { saphelProbe: { postMessage(m: unknown): void } } } }
  ).webkit.messageHandlers.saphelProbe.postMessage(message);

interface Pair {
  ms: number;
  /** When each step of the open was done, in ms since it began. */
  steps: Record<string, number>;
  a: NativePeerConnection;
  b: NativePeerConnection;
  tx: SessionDataChannel;
  rx: SessionDataChannel;
}

async function openPair(): Promise<Pair> {
  const t0 = performance.now();
  const steps: Record<string, number> = {};
  const step = (name: string) => (steps[name] ??= performance.now() - t0);
  const a = new NativePeerConnection();
  const b = new NativePeerConnection();
  await Promise.all([a.init(), b.init()]);
  step("1 both created");
  a.onicecandidate = (e) => void (e.candidate && b.addIceCandidate(e.candidate.toJSON()));
  b.onicecandidate = (e) => void (e.candidate && a.addIceCandidate(e.candidate.toJSON()));
  const rxOpen = new Promise<SessionDataChannel>((resolve) => (b.ondatachannel = ({ channel }) => resolve(channel)));
  const tx = await a.createDataChannel("bench");
  const txOpen = new Promise<SessionDataChannel>((resolve) => {
    if (tx.readyState === "open") resolve(tx);
    else tx.onopen = () => resolve(tx);
  });
  step("2 channel made");
  const offer = await a.createOffer();
  step("3 offer made");
  await b.setRemoteDescription(offer);
  step("4 offer set on b");
  const answer = await b.createAnswer();
  step("5 answer made");
  await a.setRemoteDescription(answer);
  step("6 answer set on a");
  const [t, r] = await Promise.all([
    txOpen.then((c) => (step("7 a open"), c)),
    rxOpen.then((c) => (step("7 b open"), c)),
  ]);
  return { ms: performance.now() - t0, steps, a, b, tx: t, rx: r };
}

const median = (v: number[]) => [...v].sort((x, y) => x - y)[Math.floor(v.length / 2)] ?? 0;
const p95 = (v: number[]) => [...v].sort((x, y) => x - y)[Math.min(v.length - 1, Math.floor(0.95 * v.length))] ?? 0;

async function run(): Promise<void> {
  if (document.readyState !== "complete") await new Promise((r) => addEventListener("load", r, { once: true }));
  const { pairs, messages, sizes, pings } = __BENCH_ARGS__;
  // ZORAZ asks when it is shown; the first connection comes once the user
  // has hosted and a player has joined: seconds later. Two seconds stand in
  // for that here.
  if (!(await initWebRTC())) throw new Error("the page found no WebRTC bridge");
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const openMs: number[] = [];
  const openSteps: Record<string, number[]> = {};
  for (let i = 0; i < pairs; ++i) {
    const p = await openPair();
    openMs.push(p.ms);
    if (i > 0) for (const [name, ms] of Object.entries(p.steps)) (openSteps[name] ??= []).push(ms);
    await Promise.all([p.a.close(), p.b.close()]);
  }

  const { a, b, tx, rx } = await openPair();
  const throughput: Record<number, { msgs_per_s: number; mib_per_s: number }> = {};
  // The page sends without waiting for the host's answers; it holds back only
  // while 8 MiB are unanswered, as it would for a browser channel's buffer.
  tx.bufferedAmountLowThreshold = 1 << 20;
  for (const bytes of sizes) {
    const payload = "p".repeat(bytes);
    let received = 0;
    let last = 0;
    const done = new Promise<void>((resolve) => {
      rx.onmessage = () => {
        last = performance.now();
        if (++received === messages) resolve();
      };
    });
    // The bench reads the host's processor time at these two marks.
    report({ type: "mark", name: `throughput-${bytes}-start` });
    const start = performance.now();
    for (let i = 0; i < messages; ++i) {
      if (tx.bufferedAmount > 8 << 20) await new Promise((r) => (tx.onbufferedamountlow = r));
      tx.send(payload);
    }
    await done;
    report({ type: "mark", name: `throughput-${bytes}-end` });
    const seconds = (last - start) / 1000;
    throughput[bytes] = { msgs_per_s: messages / seconds, mib_per_s: (messages * bytes) / seconds / (1024 * 1024) };
  }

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
      throughput,
      latency_ms_median: median(latency),
      latency_ms_p95: p95(latency),
      open_steps_ms: Object.fromEntries(Object.entries(openSteps).map(([name, ms]) => [name, median(ms)])),
    }),
  });
  report({ type: "done", results: [{ name: "page bench ran", ok: true }] });
}

run().catch((error: unknown) =>
  report({ type: "done", results: [{ name: "page bench ran", ok: false, detail: String(error) }] }),
);
