// Runs inside the desktop host's test build for bench/host-startup.sh: marks
// the moment the first screen a user can act on is shown, on the host's
// clock. "fresh": the sign-in screen of a first launch (no workspace yet,
// SELECT offered); "signup": signs up once, so the credential store keeps a
// session; "remembered": the home screen of a launch with that session.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;
  window.__SAPHEL_API_BASE__ = SETTINGS.apiBase;
  const report = (message) => window.webkit.messageHandlers.saphelProbe.postMessage(message);
  const results = [];
  const check = (name, ok, detail) => results.push({ name, ok: Boolean(ok), detail: String(detail ?? "") });
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  // Checked on every frame the page draws, so the mark falls on the frame that shows it.
  async function shown(find, ms) {
    const until = performance.now() + ms;
    while (performance.now() < until) {
      const found = find();
      if (found) return found;
      await frame();
    }
    return null;
  }
  const byText = (selector, text) => [...document.querySelectorAll(selector)].find((e) => e.textContent === text);
  const home = () => document.querySelector("nav[aria-label='Apps']") && document.querySelector("[data-home-app]");
  function type(input, value) {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }
  try {
    if (SETTINGS.phase === "fresh") {
      const select = await shown(() => {
        const button = byText("button", "SELECT");
        return button && !button.disabled && document.querySelector("[data-view='welcome']") ? button : null;
      }, 30000);
      report({ type: "mark", name: "usable-sign-in" });
      check("the sign-in screen offers SELECT", select, document.body.innerText.slice(0, 300));
    } else if (SETTINGS.phase === "signup") {
      check("the sign-in screen offers [ SIGN IN ]", await shown(() => byText("button", "[ SIGN IN ]"), 30000));
      byText("button", "CREATE ACCOUNT").click();
      await shown(() => document.querySelector("[data-view='register'] form"), 5000);
      const form = document.querySelector("[data-view='register'] form");
      type(form.querySelector("input[name=displayName]"), SETTINGS.name);
      type(form.querySelector("input[name=email]"), SETTINGS.email);
      type(form.querySelector("input[name=password]"), SETTINGS.password);
      type(form.querySelector("input[name=confirmPassword]"), SETTINGS.password);
      form.requestSubmit();
      check("signing up shows the home screen", await shown(home, 15000), document.body.innerText.slice(0, 300));
      // The credential store has the session once the host says so.
      const record = await window.__SAPHEL_HOST__.invoke("plugin:vault|read", {});
      check("the credential store holds the session", typeof record === "string" && record.includes(SETTINGS.email));
    } else {
      const found = await shown(home, 30000);
      report({ type: "mark", name: "signed-in-home" });
      check("the remembered session shows the home screen", found, document.body.innerText.slice(0, 300));
    }
  } catch (error) {
    check("the start-up script ran", false, String(error));
  }
  report({ type: "done", results });
})();
