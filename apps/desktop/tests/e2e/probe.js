// Runs inside the real host (test build only) once the page has loaded, and
// reports what it finds through the test's own message handler.
(async function () {
  "use strict";
  const report = (message) => window.webkit.messageHandlers.saphelProbe.postMessage(message);
  let results = [];
  const check = (name, ok, detail) => results.push({ name, ok: Boolean(ok), detail: String(detail ?? "") });
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const settle = (promise) =>
    promise.then((value) => ({ value }), (error) => ({ error }));
  const sameJson = (a, b) => {
    if (a === null || b === null || typeof a !== "object" || typeof b !== "object") return a === b;
    const ka = Object.keys(a).sort(), kb = Object.keys(b).sort();
    return ka.join() === kb.join() && ka.every((k) => sameJson(a[k], b[k]));
  };
  // Resolves once `done()` holds, checking every 20 ms; false after `ms`.
  const until = async (done, ms = 20000) => {
    for (const end = Date.now() + ms; !done(); await sleep(20)) if (Date.now() > end) return false;
    return true;
  };
  // Emits `event` and waits for a listener of this document to receive it.
  // The host delivers an emit to all its listeners at once, in order with
  // its answers: once this one has it, any other listener has had its turn.
  const emitAndWitness = async (event, payload) => {
    const seen = [];
    const handler = window.__SAPHEL_HOST__.registerCallback((m) => seen.push(m));
    const eventId = await window.__SAPHEL_HOST__.invoke("plugin:event|listen", { event, handler });
    await window.__SAPHEL_HOST__.invoke("plugin:event|emit", { event, payload });
    const witnessed = await until(() => seen.length > 0);
    await window.__SAPHEL_HOST__.invoke("plugin:event|unlisten", { event, eventId });
    window.__SAPHEL_HOST__.unregisterCallback(handler);
    return witnessed;
  };
  // Whether `promise` has been answered by the time a proper call made after
  // it is: the host deals with calls in the order they come, so an answer it
  // gave the first would be on its way already.
  const answeredBefore = async (promise, later) => {
    let answer = "none";
    promise.then((v) => (answer = `answered ${JSON.stringify(v)}`), (e) => (answer = `refused ${e}`));
    await later;
    await sleep(0);
    return answer;
  };

  if (document.readyState !== "complete") await new Promise((r) => addEventListener("load", r, { once: true }));
  report({ type: "loaded" });
  const startAddress = location.href;

  if (sessionStorage.getItem("probe-phase") === "reloaded") {
    // Second document: listeners of the first must be gone, even though the
    // callback numbers start again from 1 here.
    results = JSON.parse(sessionStorage.getItem("probe-results"));
    const staleId = Number(sessionStorage.getItem("probe-stale-callback"));
    const got = [];
    let id = 0;
    while (id < staleId) id = window.__SAPHEL_HOST__.registerCallback((m) => got.push(m));
    const witnessed = await emitAndWitness("probe-reload", 1);
    check("reload drops the previous document's listeners", witnessed && id === staleId && got.length === 0,
          JSON.stringify(got));
    report({ type: "done", results, expectShellOpen: "https://example.com/probe" });
    return;
  }

  try {
    // The page came from the embedded assets and its main script ran.
    check("page address is our origin", location.href === "saphel://localhost/index.html", location.href);
    const mainScript = document.querySelector('script[type="module"][src^="/assets/index-"]');
    const root = document.getElementById("root");
    check("index.html from the embedded assets", document.title === "TovrinSaphel" && mainScript && root,
          document.title);
    check("main script mounted the root view", root && Object.keys(root).some((k) => k.startsWith("__reactContainer")));

    // Console warnings and errors (and what is left uncaught) also reach the
    // host's standard error; run_host_e2e.sh reads them there.
    console.log("probe: an ordinary line");
    console.warn("probe: a warning", { n: 1 });
    console.error(new Error("probe: an error"));
    Promise.reject(new Error("probe: left unhandled"));

    const host = window.__SAPHEL_HOST__;
    check("host object", host && host.os === "linux" && Object.isFrozen(host), host && host.os);
    check("invoke key not visible to the page",
          host && Object.keys(host).join() === "os,invoke,registerCallback,unregisterCallback,callRoute");
    check("the route for calls with a body has its own key",
          host && Object.isFrozen(host.callRoute) && Object.keys(host.callRoute).join() === "address,key" &&
          host.callRoute.address === "saphel://localhost/.host/call" && /^[0-9a-f]{64}$/.test(host.callRoute.key),
          host && JSON.stringify(host.callRoute && host.callRoute.address));
    check("dialog page script replaced alert and confirm",
          !String(window.alert).includes("[native code]") && !String(window.confirm).includes("[native code]"));

    // Calls and their answers.
    const available = await settle(host.invoke("webrtc_is_available", { ignored: 1 }));
    check("webrtc_is_available answers true", available.value === true, JSON.stringify(available));
    const cases = [
      ["WebRTC_is_available", {}, "Command WebRTC_is_available not found"],
      ["webrtc_send_data", { connectionId: "c", channel: "data" },
       "invalid args `data` for command `webrtc_send_data`: command webrtc_send_data missing required key data"],
      ["plugin:fs|lstat", { path: "/" }, "Command plugin:fs|lstat not allowed by ACL"],
      ["plugin:nosuch|thing", {}, "Command plugin:nosuch|thing not allowed by ACL"],
    ];
    for (const [cmd, args, text] of cases) {
      const r = await settle(host.invoke(cmd, args));
      check(`rejects ${cmd} with its text`, r.error === text, JSON.stringify(r));
    }
    const offer = await settle(host.invoke("webrtc_create_offer", { connectionId: 5 }));
    check("connectionId 5 gets the wrong-type text",
          typeof offer.error === "string" &&
          offer.error.startsWith("invalid args `connectionId` for command `webrtc_create_offer`: "),
          JSON.stringify(offer));

    // A call without the right key gets no answer at all.
    const channel = window.webkit.messageHandlers.saphel;
    const wrong = await answeredBefore(channel.postMessage({ cmd: "webrtc_is_available", key: "0".repeat(20), args: {} }),
                                       host.invoke("webrtc_is_available", {}));
    check("wrong key gets no answer", wrong === "none", wrong);
    const missing = await answeredBefore(channel.postMessage({ cmd: "webrtc_is_available", args: {} }),
                                         host.invoke("webrtc_is_available", {}));
    check("missing key gets no answer", missing === "none", missing);

    // Events reach registered callbacks as data.
    const received = [];
    const callback = host.registerCallback((m) => received.push(m));
    const payload = { text: "</script><img src=x onerror=alert(1)>'\"`${x}`", n: 3 };
    const eventId = await host.invoke("plugin:event|listen", { event: "probe-event", handler: callback });
    await host.invoke("plugin:event|emit", { event: "probe-event", payload });
    await until(() => received.length > 0);
    check("emitted event delivered as data",
          received.length === 1 && received[0].event === "probe-event" && received[0].id === eventId &&
          sameJson(received[0].payload, payload), JSON.stringify(received));
    await host.invoke("plugin:event|unlisten", { event: "probe-event", eventId });
    const witnessed = await emitAndWitness("probe-event", 2);
    check("no delivery after unlisten", witnessed && received.length === 1, received.length);

    // Links: a _blank https link goes to the shell plugin; nothing navigates.
    const link = document.createElement("a");
    link.href = "https://example.com/probe";
    link.target = "_blank";
    link.textContent = "out";
    document.body.append(link);
    link.click();
    const plain = document.createElement("a");
    plain.href = "https://example.com/away";
    plain.textContent = "away";
    document.body.append(plain);
    plain.click();
    // A navigation would end this document, and with it the probe: the host
    // then never hears "done" from it. One round trip lets the host decide.
    await host.invoke("webrtc_is_available", {});
    check("links do not navigate the window", location.href === startAddress, location.href);

    // The content security policy: no inline script, no foreign fetch.
    const violations = [];
    document.addEventListener("securitypolicyviolation", (e) => violations.push(e.effectiveDirective));
    const inline = document.createElement("script");
    inline.textContent = "window.__probeInlineRan = true;";
    document.body.append(inline);
    await until(() => violations.some((d) => d.startsWith("script-src")));
    check("inline script blocked by the policy", window.__probeInlineRan !== true &&
          violations.some((d) => d.startsWith("script-src")), violations.join());
    const foreign = await settle(fetch("https://example.com/"));
    check("fetch outside connect-src refused", foreign.error !== undefined, JSON.stringify(foreign.value ?? ""));

    // Assets answered with their types, the policy and the fallback.
    const icon = await fetch("/favicon.png");
    check("favicon is image/png without a policy", icon.headers.get("content-type") === "image/png" &&
          !icon.headers.has("content-security-policy"), icon.headers.get("content-type"));
    const deep = await fetch("/campaigns/some/deep/link");
    const deepText = await deep.text();
    const policy = deep.headers.get("content-security-policy") || "";
    check("deep link answers index.html with the policy",
          deep.headers.get("content-type") === "text/html" && deepText.includes('<div id="root">') &&
          /script-src 'self' 'wasm-unsafe-eval' 'sha256-/.test(policy), policy);
  } catch (e) {
    check("probe ran without throwing", false, e && e.stack ? e.stack : e);
  }
  try {
    const stale = window.__SAPHEL_HOST__.registerCallback(() => {});
    await window.__SAPHEL_HOST__.invoke("plugin:event|listen", { event: "probe-reload", handler: stale });
    sessionStorage.setItem("probe-stale-callback", String(stale));
    sessionStorage.setItem("probe-results", JSON.stringify(results));
    sessionStorage.setItem("probe-phase", "reloaded");
    location.reload();
  } catch (e) {
    check("reload set-up", false, e);
    report({ type: "done", results, expectShellOpen: "https://example.com/probe" });
  }
})();
