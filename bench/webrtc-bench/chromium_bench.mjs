// Chromium-to-Chromium over loopback, measured the way native_bench.cpp
// measures the bridge: two RTCPeerConnections in one page (one process),
// time from create to channel open, one-way throughput, one-way latency.
// Prints one JSON object.
//
// Usage: node chromium_bench.mjs <repo root> [pairs] [messages] [sizes, comma separated] [pings]
import path from "node:path";
import { pathToFileURL } from "node:url";

const [root, pairs = "10", messages = "20000", sizes = "1024", pings = "300"] = process.argv.slice(2);
const { launchChromium } = await import(
  pathToFileURL(path.join(root, "apps/desktop/tests/webrtc/interop/chromium.mjs")).href
);

const chromium = await launchChromium(root);
try {
  const result = await chromium.page.evaluate(
    async ({ pairs, messages, sizes, pings }) => {
      const openPair = async () => {
        const t0 = performance.now();
        const a = new RTCPeerConnection({ iceServers: [] });
        const b = new RTCPeerConnection({ iceServers: [] });
        a.onicecandidate = (e) => e.candidate && e.candidate.candidate && b.addIceCandidate(e.candidate);
        b.onicecandidate = (e) => e.candidate && e.candidate.candidate && a.addIceCandidate(e.candidate);
        const tx = a.createDataChannel("bench");
        const txOpen = new Promise((r) => (tx.onopen = () => r(tx)));
        const rxOpen = new Promise((r) => {
          b.ondatachannel = (e) => {
            const ch = e.channel;
            if (ch.readyState === "open") r(ch);
            else ch.onopen = () => r(ch);
          };
        });
        const offer = await a.createOffer();
        await a.setLocalDescription(offer);
        await b.setRemoteDescription(offer);
        const answer = await b.createAnswer();
        await b.setLocalDescription(answer);
        await a.setRemoteDescription(answer);
        const [t, r] = await Promise.all([txOpen, rxOpen]);
        return { ms: performance.now() - t0, a, b, tx: t, rx: r };
      };
      const median = (v) => [...v].sort((x, y) => x - y)[Math.floor(v.length / 2)] ?? 0;
      const p95 = (v) => [...v].sort((x, y) => x - y)[Math.min(v.length - 1, Math.floor(0.95 * v.length))] ?? 0;

      const openMs = [];
      for (let i = 0; i < pairs; ++i) {
        const p = await openPair();
        openMs.push(p.ms);
        p.a.close();
        p.b.close();
      }

      const { a, b, tx, rx } = await openPair();
      const throughput = {};
      tx.bufferedAmountLowThreshold = 1 << 20;
      for (const bytes of sizes) {
        const payload = "p".repeat(bytes);
        let received = 0;
        let last = 0;
        const done = new Promise((resolve) => {
          rx.onmessage = () => {
            last = performance.now();
            if (++received === messages) resolve();
          };
        });
        const start = performance.now();
        for (let i = 0; i < messages; ++i) {
          if (tx.bufferedAmount > 8 << 20) await new Promise((r) => (tx.onbufferedamountlow = r));
          tx.send(payload);
        }
        await done;
        const seconds = (last - start) / 1000;
        throughput[bytes] = { msgs_per_s: messages / seconds, mib_per_s: (messages * bytes) / seconds / (1024 * 1024) };
      }

      const latency = [];
      for (let i = 0; i < pings; ++i) {
        const arrived = new Promise((r) => (rx.onmessage = () => r(performance.now())));
        const sent = performance.now();
        tx.send(`ping ${i}`);
        latency.push((await arrived) - sent);
      }
      a.close();
      b.close();
      const warm = openMs.length > 1 ? openMs.slice(1) : openMs;
      return {
        stack: "Chromium",
        first_open_ms: openMs[0] ?? 0,
        open_ms: median(warm),
        messages,
        throughput,
        latency_ms_median: median(latency),
        latency_ms_p95: p95(latency),
      };
    },
    { pairs: Number(pairs), messages: Number(messages), sizes: sizes.split(",").map(Number), pings: Number(pings) },
  );
  console.log(JSON.stringify(result));
} finally {
  await chromium.close();
}
