// What every page script run inside the desktop host's test build shares:
// reporting checks to the probe build, waiting for the page, finding and
// using its controls. `deskScript` (deskScript.ts) puts it ahead of a script,
// which takes it from `window.__desk`.
window.__desk = (() => {
  "use strict";
  const results = [];
  const report = (message) => window.webkit.messageHandlers.saphelProbe.postMessage(message);
  const check = (name, ok, detail) => results.push({ name, ok: Boolean(ok), detail: String(detail ?? "") });
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  async function waitFor(what, find, ms = 15000) {
    const until = Date.now() + ms;
    for (;;) {
      const found = find();
      if (found) return found;
      if (Date.now() > until)
        throw new Error(`timed out waiting for ${what}; the page shows: ${document.body.innerText.slice(0, 400)}`);
      await sleep(50);
    }
  }
  const $ = (selector, within = document) => within.querySelector(selector);
  const all = (selector, within = document) => [...within.querySelectorAll(selector)];
  /** The button labelled `label` (or whose label ends with it, after a glyph). */
  const button = (label, within = document) =>
    all("button", within).find((b) => b.textContent.trim() === label || b.textContent.trim().endsWith(` ${label}`));
  /** Types into a field the way React hears it. */
  function type(input, value) {
    const prototype = input instanceof HTMLTextAreaElement ? HTMLTextAreaElement : HTMLInputElement;
    Object.getOwnPropertyDescriptor(prototype.prototype, "value").set.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }
  /** Signs a new user up through the welcome view (the workspace comes from the settings) and waits for the shell. */
  async function signUp({ name, email, password }) {
    (await waitFor("the welcome view's CREATE ACCOUNT", () => button("CREATE ACCOUNT"), 30000)).click();
    const form = await waitFor("the registration form", () => $("[data-view='register'] form"));
    type($("input[name=displayName]", form), name);
    type($("input[name=email]", form), email);
    type($("input[name=password]", form), password);
    type($("input[name=confirmPassword]", form), password);
    form.requestSubmit();
    await waitFor("the shell", () => $("nav[aria-label='Apps']"), 30000);
  }
  /** Reports every check and ends the probe. */
  const done = () => report({ type: "done", results });
  return { results, report, check, sleep, waitFor, $, all, button, type, signUp, done };
})();
