// Page script for bench/host-startup.sh: sends 1,000 calls of each kind one
// after the other (each awaits its answer); the probe build of the host times
// the round trips on its own clock and prints them.
(async function () {
  "use strict";
  const report = (message) => window.webkit.messageHandlers.saphelProbe.postMessage(message);
  if (document.readyState !== "complete") await new Promise((r) => addEventListener("load", r, { once: true }));
  report({ type: "loaded" });
  const host = window.__SAPHEL_HOST__;
  const calls = [
    ["webrtc_is_available", {}],
    ["webrtc_close_connection", { connectionId: "none" }],
    ["plugin:event|emit", { event: "bench", payload: 1 }],
  ];
  for (const [cmd, args] of calls) {
    for (let i = 0; i < 1001; i++) await host.invoke(cmd, args).catch(() => {});
  }
  report({ type: "done", results: [], latency: calls.map(([cmd]) => cmd) });
})();
