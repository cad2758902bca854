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
  /**
   * For a script whose test answers through the mailbox (page-host/deskLaunch.ts):
   * `ask(action, fields)` asks the test to do something outside the page and
   * answers its reply; the questions of launch `label` are numbered in order.
   */
  function asker(mailbox, label) {
    let asked = 0;
    return async function ask(action, fields = {}) {
      asked += 1;
      const key = `${label}-${asked}`;
      const sent = await fetch(`${mailbox}/put/ask-${key}`, {
        method: "POST",
        body: JSON.stringify({ action, ...fields }),
      });
      if (!sent.ok) throw new Error(`mailbox put ask-${key}: ${sent.status}`);
      const answer = await fetch(`${mailbox}/get/reply-${key}`);
      const text = await answer.text();
      if (!answer.ok) throw new Error(`no reply to ${action}: ${text}`);
      return text;
    };
  }
  /** Fills in and sends the registration form of the sign-in screen. */
  async function register(user) {
    (await waitFor("CREATE ACCOUNT", () => button("CREATE ACCOUNT"), 20000)).click();
    const form = await waitFor("the registration form", () => $("[data-view='register'] form"));
    type($("input[name=displayName]", form), user.name);
    type($("input[name=email]", form), user.email);
    type($("input[name=password]", form), user.password);
    type($("input[name=confirmPassword]", form), user.password);
    form.requestSubmit();
  }
  /** Reports every check and ends the probe. */
  const done = () => report({ type: "done", results });
  return { results, report, check, sleep, waitFor, $, all, button, type, asker, register, done };
})();
