// Two launches of the probe build with the same HOME: the first writes local
// storage just before the window closes, the second must read it back.
(async function () {
  "use strict";
  const report = (message) => window.webkit.messageHandlers.saphelProbe.postMessage(message);
  if (document.readyState !== "complete") await new Promise((r) => addEventListener("load", r, { once: true }));
  const stored = localStorage.getItem("probe-persist");
  const results = [];
  if (stored === null) {
    localStorage.setItem("probe-persist", "written by the first launch");
    results.push({ name: "first launch wrote local storage", ok: true, detail: "" });
  } else {
    results.push({ name: "local storage survives closing the window", ok: stored === "written by the first launch",
                   detail: stored });
  }
  report({ type: "done", results });
})();
