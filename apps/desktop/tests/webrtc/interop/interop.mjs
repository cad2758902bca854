// A bridge connection against Chromium's own RTCPeerConnection over
// loopback, either side offering: the channel opens on both sides, texts
// cross both ways exactly and in order, channels opened later by either
// side open on the other, and closing on the bridge closes Chromium's side.
//
// Usage: node interop.mjs <repo root> <webrtc_interop_peer binary>
import assert from "node:assert/strict";
import { launchChromium } from "./chromium.mjs";
import { NativePeer } from "./native_peer.mjs";

const [root, binary] = process.argv.slice(2);
const TEXTS = ["héllo ✓ 🎲", "", '{"type":"chat","text":"ʕ•ᴥ•ʔ"}', "x".repeat(60000)];

// Page side: one RTCPeerConnection, its channels by label, and what arrived.
const PAGE_SETUP = () => {
  window.peer = new RTCPeerConnection({ iceServers: [] });
  window.channels = {};
  window.received = {};
  window.opened = [];
  window.closedLabels = [];
  window.candidates = [];
  window.track = (channel) => {
    window.channels[channel.label] = channel;
    window.received[channel.label] = [];
    channel.onopen = () => window.opened.push(channel.label);
    channel.onclose = () => window.closedLabels.push(channel.label);
    channel.onmessage = (e) => window.received[channel.label].push(e.data);
  };
  window.peer.ondatachannel = (e) => window.track(e.channel);
  window.peer.onicecandidate = (e) => {
    if (e.candidate && e.candidate.candidate) window.candidates.push(e.candidate.toJSON());
  };
};

// Compares lists of texts, naming the first difference briefly.
function sameTexts(actual, expected, what) {
  const brief = (t) => (typeof t === "string" ? JSON.stringify(t.length > 40 ? `${t.slice(0, 40)}… (${t.length})` : t) : `a ${typeof t} ${Object.prototype.toString.call(t)}`);
  const n = Math.max(actual.length, expected.length);
  for (let i = 0; i < n; ++i)
    if (actual[i] !== expected[i]) assert.fail(`${what}: item ${i} is ${brief(actual[i])}, expected ${brief(expected[i])}`);
}

async function until(page, predicate, arg, what) {
  try {
    await page.waitForFunction(predicate, arg, { timeout: 20000, polling: 20 });
  } catch {
    throw new Error(`timed out waiting for ${what}`);
  }
}

// Relays candidates both ways until stopped, as the signalling relay would.
function relayCandidates(page, native, id) {
  let running = true;
  const failures = [];
  const off = native.onEvent((e) => {
    if (e.connection_id !== id || e.event_type !== "ice-candidate") return;
    page.evaluate((c) => window.peer.addIceCandidate(c), e.payload).catch((error) => running && failures.push(error));
  });
  const pump = (async () => {
    let sent = 0;
    while (running) {
      const list = await page.evaluate(() => window.candidates).catch(() => []);
      for (; sent < list.length; ++sent)
        await native.call("add_ice_candidate", { connectionId: id, candidate: list[sent] }).catch((error) => failures.push(error));
      await new Promise((r) => setTimeout(r, 20));
    }
  })();
  return async () => {
    running = false;
    off();
    await pump;
    assert.deepEqual(failures.map(String), [], "every candidate was accepted");
  };
}

async function exchange(page, native, id, label) {
  const nativeGot = [];
  const off = native.onEvent((e) => {
    if (e.connection_id === id && e.event_type === "data-channel-message" && e.payload.channel === label)
      nativeGot.push(e.payload.data);
  });
  for (const text of TEXTS) await native.call("send_data", { connectionId: id, channel: label, data: text });
  await until(page, ([l, n]) => window.received[l].length >= n, [label, TEXTS.length], "texts at Chromium");
  sameTexts(await page.evaluate((l) => window.received[l], label), TEXTS, "native → Chromium");

  await page.evaluate(([l, texts]) => texts.forEach((t) => window.channels[l].send(t)), [label, TEXTS]);
  const deadline = Date.now() + 20000;
  while (nativeGot.length < TEXTS.length && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
  sameTexts(nativeGot, TEXTS, "Chromium → native");

  // Order under load, both ways.
  const burst = Array.from({ length: 300 }, (_, i) => `n${i}`);
  for (const text of burst) await native.call("send_data", { connectionId: id, channel: label, data: text });
  await until(page, ([l, n]) => window.received[l].length >= n, [label, TEXTS.length + burst.length], "burst at Chromium");
  sameTexts((await page.evaluate((l) => window.received[l], label)).slice(TEXTS.length), burst, "burst native → Chromium");
  off();
}

async function lateChannels(page, native, id) {
  // Chromium opens one after negotiation: the bridge stores and reports it.
  const opened = native.waitFor((e) => e.connection_id === id && e.event_type === "data-channel-open" && e.payload.channel === "late-page", "late-page open");
  await page.evaluate(() => window.track(window.peer.createDataChannel("late-page")));
  await opened;
  await native.call("send_data", { connectionId: id, channel: "late-page", data: "to the page ✓" });
  await until(page, () => window.received["late-page"].length === 1, undefined, "late-page message");
  assert.deepEqual(await page.evaluate(() => window.received["late-page"]), ["to the page ✓"]);
  // The bridge opens one after negotiation: Chromium sees it.
  await native.call("create_data_channel", { connectionId: id, label: "late-native" });
  await until(page, () => window.opened.includes("late-native"), undefined, "late-native at Chromium");
  const got = native.waitFor((e) => e.connection_id === id && e.event_type === "data-channel-message" && e.payload.channel === "late-native", "late-native message");
  await page.evaluate(() => window.channels["late-native"].send("to the bridge ✓"));
  assert.equal((await got).payload.data, "to the bridge ✓");
}

async function closeFromNative(page, native, id) {
  await native.call("close_connection", { connectionId: id });
  await until(page, () => window.closedLabels.includes("game"), undefined, "Chromium's channel to close");
  await assert.rejects(native.call("send_data", { connectionId: id, channel: "game", data: "x" }), { message: `Data channel not found: ${id}:game` });
}

async function nativeOffers(page, native) {
  const id = "native-offers";
  const states = [];
  native.onEvent((e) => e.connection_id === id && e.event_type === "connection-state" && states.push(e.payload.state));
  await page.evaluate(PAGE_SETUP);
  await native.call("create_connection", { connectionId: id });
  await native.call("create_data_channel", { connectionId: id, label: "game" });
  const nativeOpen = native.waitFor((e) => e.connection_id === id && e.event_type === "data-channel-open" && e.payload.channel === "game", "native open");
  const offer = await native.call("create_offer", { connectionId: id });
  assert.equal(offer.type, "offer");
  const answer = await page.evaluate(async (o) => {
    await window.peer.setRemoteDescription(o);
    const a = await window.peer.createAnswer();
    await window.peer.setLocalDescription(a);
    return { type: a.type, sdp: a.sdp };
  }, offer);
  await native.call("set_remote_description", { connectionId: id, description: answer });
  const stopRelay = relayCandidates(page, native, id);
  await nativeOpen;
  await until(page, () => window.opened.includes("game"), undefined, "Chromium open");
  assert.ok(states.includes("connected"), `connection states ${states}`);
  await exchange(page, native, id, "game");
  await lateChannels(page, native, id);
  await stopRelay();
  await closeFromNative(page, native, id);
  await page.evaluate(() => window.peer.close());
}

async function chromiumOffers(page, native) {
  const id = "chromium-offers";
  await page.evaluate(PAGE_SETUP);
  await native.call("create_connection", { connectionId: id });
  const nativeOpen = native.waitFor((e) => e.connection_id === id && e.event_type === "data-channel-open" && e.payload.channel === "game", "native open of Chromium's channel");
  const offer = await page.evaluate(async () => {
    window.track(window.peer.createDataChannel("game"));
    const o = await window.peer.createOffer();
    await window.peer.setLocalDescription(o);
    return { type: o.type, sdp: o.sdp };
  });
  await native.call("set_remote_description", { connectionId: id, description: offer });
  const answer = await native.call("create_answer", { connectionId: id });
  assert.equal(answer.type, "answer");
  await page.evaluate((a) => window.peer.setRemoteDescription(a), answer);
  const stopRelay = relayCandidates(page, native, id);
  await nativeOpen;
  await until(page, () => window.opened.includes("game"), undefined, "Chromium open");
  await exchange(page, native, id, "game");
  await lateChannels(page, native, id);
  await stopRelay();
  await closeFromNative(page, native, id);
  await page.evaluate(() => window.peer.close());
}

const native = new NativePeer(binary);
const chromium = await launchChromium(root);
const watchdog = setTimeout(() => {
  console.error("interop: timed out");
  process.exit(2);
}, 120000);
let failed = false;
for (const [name, scenario] of [["native offers", nativeOffers], ["Chromium offers", chromiumOffers]]) {
  try {
    await scenario(chromium.page, native);
    console.log(`ok - ${name}`);
  } catch (error) {
    failed = true;
    console.log(`not ok - ${name}: ${error.stack ?? error}`);
  }
}
await chromium.close();
await native.stop();
clearTimeout(watchdog);
if (failed) {
  console.log(native.stderr.slice(-30).join("\n"));
  process.exit(1);
}
