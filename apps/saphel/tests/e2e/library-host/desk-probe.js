// Runs inside the real desktop host (its test build injects this script when
// the document has loaded) on a workspace whose pack lies on disk: signs up,
// opens DEDEZAV and then CODEX through the page's own controls, enables an
// official pack downloaded from the service stand-in, searches it and follows
// its links. The test fills in the settings below.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;

  const report = (message) => window.webkit.messageHandlers.saphelProbe.postMessage(message);
  const results = [];
  const check = (name, ok, detail) => results.push({ name, ok: Boolean(ok), detail: String(detail ?? "") });
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  async function waitFor(what, find, ms = 20000) {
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
  const button = (label, within = document) =>
    [...within.querySelectorAll("button")].find(
      (b) => b.textContent.trim() === label || b.textContent.trim().endsWith(` ${label}`),
    );
  function type(input, value) {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    setter.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }
  const packRows = () =>
    all("[data-codex-pack]").map(
      (row) =>
        `${row.dataset.codexPack.startsWith("official:") ? row.dataset.codexPack : "local"} ${$("input", row).checked ? "on" : "off"}`,
    );
  const itemNamed = (name) => all("[data-codex-item]").find((row) => $(".codex-row-name", row)?.textContent === name);
  const title = () => $("[data-codex-viewer] [data-codex-title]")?.textContent;

  try {
    (await waitFor("the welcome view's CREATE ACCOUNT", () => button("CREATE ACCOUNT"), 30000)).click();
    const form = await waitFor("the registration form", () => $("[data-view='register'] form"));
    type($("input[name=displayName]", form), SETTINGS.name);
    type($("input[name=email]", form), SETTINGS.email);
    type($("input[name=password]", form), SETTINGS.password);
    type($("input[name=confirmPassword]", form), SETTINGS.password);
    form.requestSubmit();
    await waitFor("the shell", () => $("nav[aria-label='Apps']"));

    // DEDEZAV: the workspace of the settings is open, so the library shows.
    (await waitFor("DEDEZAV on the home screen", () => $("[data-home-app='archiva']"))).click();
    const library = await waitFor("the library view", () => $("[data-archiva-view='library']"));
    check(
      "DEDEZAV shows the empty library",
      library.textContent.includes("No books in your library yet"),
      library.textContent,
    );

    // CODEX: the workspace's pack is chosen, the official packs join the list off.
    $("[aria-label='Open App']").click();
    (
      await waitFor("CODEX in the app menu", () => all("[role=menuitem]").find((m) => m.textContent === "CODEX"))
    ).click();
    await waitFor("the CODEX screen", () => $("[data-screen='codex']"));
    $("[data-codex-picker-button]").click();
    await waitFor("the official packs in the picker", () => $("[data-codex-pack='official:com.tovrin.core-rules']"));
    check(
      "the workspace's pack is on and the official packs are off",
      JSON.stringify(packRows()) ===
        JSON.stringify(["local on", "official:com.tovrin.bestiarium off", "official:com.tovrin.core-rules off"]),
      JSON.stringify(packRows()),
    );
    await waitFor("the workspace pack's record", () => itemNamed(SETTINGS.localRecord));

    // An official pack, downloaded and read inside the host.
    $("input", $("[data-codex-pack='official:com.tovrin.core-rules']")).click();
    await waitFor("a record of the official pack", () => itemNamed("Favilla"));
    document.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    check("no load failure is shown", !$("[data-codex-notices]"), $("[data-codex-notices]")?.textContent);

    type($("input[placeholder='Search content...']"), "furnace");
    await waitFor("the search result", () => all("[data-codex-item]").length === 1 && itemNamed("Cor Igneum"));
    check(
      "a word of a description finds its record",
      $("[data-codex-count]").textContent === "1 items",
      $("[data-codex-count]").textContent,
    );
    itemNamed("Cor Igneum").click();
    await waitFor("Cor Igneum in the viewer", () => title() === "Cor Igneum");
    (
      await waitFor("the Favilla chip", () => all("[data-codex-chip]").find((c) => c.textContent === "Favilla"))
    ).click();
    await waitFor("Favilla in the viewer", () => title() === "Favilla");
    (
      await waitFor("the Impetus mention", () => all(".term-clickable").find((m) => m.textContent === "Impetus"))
    ).click();
    await waitFor("Impetus in the viewer", () => title() === "Impetus");
    button("← Back").click();
    await waitFor("Favilla again", () => title() === "Favilla");
    check("links and Back lead through the records", title() === "Favilla", title());
    check("the page raised no errors", window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
  } catch (error) {
    check("probe ran to the end", false, error && error.message ? error.message : error);
  }
  report({ type: "done", results });
})();
