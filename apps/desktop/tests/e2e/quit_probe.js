// Runs inside the real host (test build): starts a keyring write that waits
// for a prompt nobody answers and a file save, then lets the host close its
// window with the keyring work still running. __SAVE_PATH__ and
// __PROMPT_MARKER__ are filled in by run_quit_e2e.sh.
(async function () {
  "use strict";
  const report = (message) => window.webkit.messageHandlers.saphelProbe.postMessage(message);
  const results = [];
  const check = (name, ok, detail) => results.push({ name, ok: Boolean(ok), detail: String(detail ?? "") });
  if (document.readyState !== "complete") await new Promise((r) => addEventListener("load", r, { once: true }));
  const host = window.__SAPHEL_HOST__;

  let vault = "pending";
  host.invoke("plugin:vault|write", { value: JSON.stringify({ token: "probe" }) }).then(
    () => (vault = "stored"),
    (error) => (vault = "refused: " + error),
  );
  // run_quit_e2e.sh leaves a marker once the keyring's prompter is up.
  while (vault === "pending" && !(await host.invoke("plugin:fs|exists", { path: __PROMPT_MARKER__ })))
    await new Promise((r) => setTimeout(r, 50));
  check("the keyring write waits for its prompt", vault === "pending", vault);

  // A save issued just before the window closes is written whole.
  host.invoke("plugin:fs|write_text_file", { path: __SAVE_PATH__, contents: "saved before closing" });
  report({ type: "done", results });
})();
