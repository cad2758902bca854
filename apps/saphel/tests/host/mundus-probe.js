// Runs inside the desktop host's test build (it injects this script when the
// document has loaded). Signs up against the service stand-in, makes a
// campaign, opens the DUDEZI tab with a new map of it, chooses "Sculpe!" and
// asks the runner to draw a stroke with the real mouse; the stroke must leave
// an entry to undo (heights changed). The runner fills in the settings below
// and reads the lines this script reports; it answers through marker files.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;
  window.__SAPHEL_API_BASE__ = SETTINGS.apiBase;

  const report = (message) => window.webkit.messageHandlers.saphelProbe.postMessage(message);
  const line = (text) => report({ type: "line", text });
  const results = [];
  const check = (name, ok, detail) => results.push({ name, ok: Boolean(ok), detail: String(detail ?? "") });
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const host = window.__SAPHEL_HOST__;
  /** Resolves once the page has drawn `count` more frames. */
  async function frames(count) {
    for (let i = 0; i < count; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
  }

  async function waitFor(find, ms) {
    const until = Date.now() + ms;
    for (;;) {
      const found = find();
      if (found) return found;
      if (Date.now() > until) return null;
      await sleep(100);
    }
  }
  const byText = (selector, text) =>
    [...document.querySelectorAll(selector)].find((e) => e.textContent.trim() === text);
  function type(input, value) {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    setter.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }
  /** Says `text` and waits until the runner has made the marker file `name`. */
  async function askRunner(text, name) {
    line(text);
    for (let i = 0; i < 300; i++) {
      if (await host.invoke("plugin:fs|exists", { path: `${SETTINGS.markers}/${name}` })) return true;
      await sleep(100);
    }
    return false;
  }

  try {
    const signIn = await waitFor(() => byText("button", "CREATE ACCOUNT"), 60000);
    check("the welcome view offers CREATE ACCOUNT", signIn, document.body.innerText.slice(0, 300));
    signIn.click();
    await waitFor(() => document.querySelector("[data-view='register']"), 15000);
    const form = document.querySelector("[data-view='register'] form");
    type(form.querySelector("input[name=displayName]"), SETTINGS.name);
    type(form.querySelector("input[name=email]"), SETTINGS.email);
    type(form.querySelector("input[name=password]"), SETTINGS.password);
    type(form.querySelector("input[name=confirmPassword]"), SETTINGS.password);
    form.requestSubmit();
    const shell = await waitFor(() => document.querySelector("nav[aria-label='Apps']"), 135000);
    check("registration enters the shell", shell, document.body.innerText.slice(0, 300));
    if (!shell) throw new Error("no shell");

    // A campaign first (made in ZORAZ, which makes it the active one): the tools wait for a map of it.
    (await waitFor(() => document.querySelector("[data-home-app='nexus']"), 15000)).click();
    (await waitFor(() => byText("button", "+ New FABVLA"), 30000)).click();
    type(await waitFor(() => document.querySelector("input[placeholder='NOMEN...']"), 15000), "Terra Nova");
    byText("[data-zoraz-dialog] button", "Create").click();
    const made = await waitFor(() => !document.querySelector("[data-zoraz-dialog]"), 30000);
    check("ZORAZ makes the campaign", made, document.body.innerText.slice(0, 300));

    document.querySelector("button[aria-label='Open App']").click();
    const item = await waitFor(() => byText("[role=menuitem]", "DUDEZI"), 15000);
    item.click();
    const ready = await waitFor(() => byText(".mundus-ready", "Ready"), 60000);
    (await waitFor(() => byText("[data-no-map] button", "+ Create New Map"), 15000)).click();
    type(await waitFor(() => document.querySelector("input[placeholder='My Map...']"), 15000), "Highlands");
    document.querySelector(".mundus-dialog-buttons .mundus-primary").click();
    const opened = await waitFor(() => !document.querySelector("[data-no-map]"), 30000);
    check("a new map opens", opened, document.body.innerText.slice(0, 300));
    const canvas = document.querySelector(".mundus-viewport canvas");
    check("the DUDEZI tab starts its 3D view", ready && canvas, document.body.innerText.slice(0, 300));
    const gl = canvas && (canvas.getContext("webgl2") || canvas.getContext("webgl"));
    check("the view draws with WebGL", gl, canvas ? `${canvas.width}x${canvas.height}` : "no canvas");

    await frames(5);
    const viewport = document.querySelector(".mundus-viewport").getBoundingClientRect();
    const undo = document.querySelector("button[aria-label='Undo']");
    check("nothing to undo before the stroke", undo && undo.disabled);
    // The runner photographs the view, then draws the stroke with the mouse.
    const box = [viewport.left, viewport.top, viewport.width, viewport.height].map(Math.round).join(" ");
    check("the runner took the first picture", await askRunner(`shoot-before ${box}`, "before"));
    const sculpe = document.querySelector("[data-tool=sculpe]");
    sculpe.click();
    await waitFor(() => sculpe.getAttribute("aria-pressed") === "true", 30000);
    await frames(2);
    check("the runner drew the stroke", await askRunner(`stroke-please ${box}`, "stroked"));
    check(
      "the mouse stroke changed the terrain (an entry to undo)",
      await waitFor(() => !undo.disabled, 30000),
      undo.disabled ? "Undo still disabled" : "",
    );
    document.querySelector("[data-tool=view]").click();
    await frames(5);
    check("the runner took the second picture", await askRunner("shoot-after", "after"));
  } catch (error) {
    check("the probe ran to its end", false, String(error));
  }
  report({ type: "done", results });
})();
