// Runs inside the desktop host's test build (it injects this script when the
// document has loaded). Signs up against the service stand-in on the first
// launch and expects the session back from the credential store on the
// second. The runner fills in the settings below and reads the lines this
// script reports.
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

  async function waitFor(find, ms) {
    const until = Date.now() + ms;
    for (;;) {
      const found = find();
      if (found) return found;
      if (Date.now() > until) return null;
      await sleep(100);
    }
  }
  const byText = (selector, text) => [...document.querySelectorAll(selector)].find((e) => e.textContent === text);
  function type(input, value) {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    setter.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }
  const shell = () => document.querySelector("nav[aria-label='Apps']");
  const greeting = () => document.querySelector("h1")?.textContent;
  async function vaultRecord() {
    const text = await host.invoke("plugin:vault|read", {});
    return typeof text === "string" ? JSON.parse(text) : null;
  }

  try {
    if (SETTINGS.phase === "first") {
      const signIn = await waitFor(() => byText("button", "[ SIGN IN ]"), 60000);
      check(
        "the welcome view offers [ SIGN IN ] with the workspace set",
        signIn,
        document.body.innerText.slice(0, 300),
      );
      const moved = await host.invoke("plugin:store|get", { path: "auth.json", key: "session" });
      const stillThere = Array.isArray(moved) ? moved[1] === true : moved !== null;
      check("the session of auth.json was moved out of the file", !stillThere, JSON.stringify(moved)?.slice(0, 80));

      byText("button", "CREATE ACCOUNT").click();
      await waitFor(() => document.querySelector("[data-view='register']"), 30000);
      const form = document.querySelector("[data-view='register'] form");
      type(form.querySelector("input[name=displayName]"), SETTINGS.name);
      type(form.querySelector("input[name=email]"), SETTINGS.email);
      type(form.querySelector("input[name=password]"), SETTINGS.password);
      type(form.querySelector("input[name=confirmPassword]"), SETTINGS.password);
      form.requestSubmit();
      check("registration enters the shell", await waitFor(shell, 60000), document.body.innerText.slice(0, 300));
      check("the home screen greets the new user", greeting() === `Salve, ${SETTINGS.name}`, greeting());

      // The glyphs are loaded and the fade-in has ended (an endless animation never does) before the picture.
      await document.fonts.ready;
      await waitFor(
        () =>
          document
            .getAnimations()
            .every((a) => a.playState !== "running" || a.effect?.getTiming().iterations === Infinity),
        30000,
      );
      line("home-shown");
      for (let i = 0; i < 150; i++) {
        if (await host.invoke("plugin:fs|exists", { path: SETTINGS.shotMarker })) break;
        await sleep(100);
      }
    } else {
      check(
        "the session comes back from the credential store after a restart",
        await waitFor(shell, 60000),
        document.body.innerText.slice(0, 300),
      );
      check("the restored session is the user's", greeting() === `Salve, ${SETTINGS.name}`, greeting());
    }
    const record = await vaultRecord();
    check(
      "the credential store holds the session",
      record && record.user && record.user.name === SETTINGS.name,
      record ? record.user?.name : "nothing stored",
    );
    if (record) {
      line(`token ${record.accessToken}`);
      line(`token ${record.refreshToken}`);
    }
    check("the page keeps no session in local storage", localStorage.getItem("tovrinsaphel.session") === null);
  } catch (error) {
    check("probe ran without an exception", false, error && error.stack ? error.stack : error);
  }
  report({ type: "done", results });
})();
