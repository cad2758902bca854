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
  async function waitFor(what, find, ms = 45000) {
    const until = Date.now() + ms;
    for (;;) {
      const found = find();
      if (found) return found;
      if (Date.now() > until)
        throw new Error(`timed out waiting for ${what}; the page shows: ${document.body.innerText.slice(0, 400)}`);
      await sleep(50);
    }
  }
  /** Waits until the promise `check()` gives is truthy, asking again every 100 ms; gives what it gave. */
  async function until(what, check, ms = 30000) {
    const end = Date.now() + ms;
    for (;;) {
      const found = await check();
      if (found) return found;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(100);
    }
  }
  /** Resolves once the page has drawn `count` more frames. */
  async function frames(count) {
    for (let i = 0; i < count; i++) await new Promise((resolve) => requestAnimationFrame(resolve));
  }
  const host = () => window.__SAPHEL_HOST__;
  /** The files under `folder` (through the host's file plugin) whose names end with `suffix`. */
  async function filesUnder(folder, suffix) {
    const found = [];
    const folders = [folder];
    for (let next = folders.pop(); next !== undefined; next = folders.pop()) {
      for (const entry of await host().invoke("plugin:fs|read_dir", { path: next })) {
        const path = `${next}/${entry.name}`;
        if (entry.isDirectory) folders.push(path);
        else if (entry.name.endsWith(suffix)) found.push(path);
      }
    }
    return found;
  }
  /** A JSON file read through the host's file plugin, or null when it cannot be read. */
  const readJson = (path) =>
    host()
      .invoke("plugin:fs|read_text_file", { path })
      .then((text) => JSON.parse(text))
      .catch(() => null);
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
   * Types into a field and waits until the page has taken it: React has
   * rendered the field again with the value it now shows (a field React does
   * not control is taken at once).
   */
  async function typeTaken(input, value) {
    type(input, value);
    const propsKey = Object.keys(input).find((key) => key.startsWith("__reactProps$"));
    await waitFor(`the page to take "${value}"`, () => {
      const rendered = propsKey ? input[propsKey].value : undefined;
      return rendered === undefined || rendered === input.value;
    });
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
  /** Signs a new user up through the welcome view (the workspace comes from the settings) and waits for the shell. */
  async function signUp(user) {
    await register(user);
    await waitFor("the shell", () => $("nav[aria-label='Apps']"), 30000);
  }
  /** Signs a registered user in through the sign-in view and waits for the shell. */
  async function signIn(user) {
    (await waitFor("[ SIGN IN ]", () => button("[ SIGN IN ]"), 30000)).click();
    const form = await waitFor("the sign-in form", () => $("[data-view='login'] form"));
    type($("input[name=email]", form), user.email);
    type($("input[name=password]", form), user.password);
    form.requestSubmit();
    await waitFor("the shell", () => $("nav[aria-label='Apps']"), 30000);
  }
  /** Reports every check and ends the probe. */
  const done = () => report({ type: "done", results });
  /**
   * Runs the steps of phase `phase`, checks that the page raised no errors
   * (the start script collects them in `window.__deskErrors`) and that the
   * phase "ran to the end", then ends the probe.
   */
  async function runPhase(phase, steps) {
    try {
      await steps();
      check("the page raised no errors", window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
      check(`phase ${phase} ran to the end`, true);
    } catch (error) {
      check(`phase ${phase} ran to the end`, false, error && error.message ? error.message : error);
    }
    done();
  }
  return {
    results,
    report,
    check,
    sleep,
    waitFor,
    until,
    frames,
    filesUnder,
    readJson,
    $,
    all,
    button,
    type,
    typeTaken,
    asker,
    register,
    signUp,
    signIn,
    done,
    runPhase,
  };
})();
