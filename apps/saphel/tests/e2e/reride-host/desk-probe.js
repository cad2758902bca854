// Runs inside the real desktop host (its test build injects this script when
// the document has loaded) and writes rules content through RERIDE's own
// controls only. Phase "author": sign up, create the pack "My Pack", add a
// tag named FIRE and a gambit whose description mentions it through the "@"
// list, then rename the tag. Phase "reopen" (a new start of the host on the
// same home): open the pack again and find everything as it was left.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;

  const report = (message) => window.webkit.messageHandlers.saphelProbe.postMessage(message);
  const results = [];
  const check = (name, ok, detail) => results.push({ name, ok: Boolean(ok), detail: String(detail ?? "") });
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  async function waitFor(what, find, ms = 15000) {
    const until = Date.now() + ms;
    for (;;) {
      const found = await find();
      if (found) return found;
      if (Date.now() > until)
        throw new Error(`timed out waiting for ${what}; the page shows: ${document.body.innerText.slice(0, 400)}`);
      await sleep(50);
    }
  }
  const $ = (selector, within = document) => within.querySelector(selector);
  const all = (selector, within = document) => [...within.querySelectorAll(selector)];
  const button = (label, within = document) =>
    all("button", within).find((b) => b.textContent.trim() === label || b.title === label);
  function type(input, value) {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    setter.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }
  /** Types into a rules-text field as the keyboard would: at the caret, or at the end of its last paragraph. */
  function typeRules(editable, text) {
    if (document.activeElement !== editable) {
      editable.focus();
      const range = document.createRange();
      range.selectNodeContents(editable.lastElementChild);
      range.collapse(false);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
    }
    document.execCommand("insertText", false, text);
  }
  /** Whether React has rendered the field again with the value it now shows (or does not control it). */
  function taken(input) {
    const propsKey = Object.keys(input).find((key) => key.startsWith("__reactProps$"));
    const rendered = propsKey ? input[propsKey].value : undefined;
    return rendered === undefined || rendered === input.value;
  }
  /** The text of a file under the workspace, through the host's file plugin, or null. */
  const readText = (path) =>
    window.__SAPHEL_HOST__
      .invoke("plugin:fs|read_text_file", { path: `${SETTINGS.workspace}/${path}` })
      .catch(() => null);
  const rowNames = () => all(".record-row-name").map((e) => e.textContent);

  /** Chooses a kind and waits until the sidebar shows it (the page draws it a moment later). */
  async function showKind(label) {
    button(label).click();
    await waitFor(`the ${label} bar`, () => $(".reride-kind-bar")?.textContent.startsWith(`${label} (`));
  }

  async function openRerideScreen() {
    await waitFor("the shell", () => $("nav[aria-label='Apps']"), 30000);
    const tab = $("[data-home-app='reride']");
    if (tab) tab.click();
    await waitFor("the RERIDE sidebar", () => $(".reride-sidebar"));
  }

  async function author() {
    (await waitFor("the welcome view's CREATE ACCOUNT", () => button("CREATE ACCOUNT"), 30000)).click();
    const form = await waitFor("the registration form", () => $("[data-view='register'] form"));
    type($("input[name=displayName]", form), SETTINGS.name);
    type($("input[name=email]", form), SETTINGS.email);
    type($("input[name=password]", form), SETTINGS.password);
    type($("input[name=confirmPassword]", form), SETTINGS.password);
    form.requestSubmit();
    await openRerideScreen();

    (await waitFor("+ Create Fragmentum", () => button("+ Create Fragmentum"))).click();
    const dialog = await waitFor("the name dialog", () => $("[role='dialog']"));
    const nameField = $("input", dialog);
    check("the name is asked with NewFragmentum", nameField.value === "NewFragmentum", nameField.value);
    type(nameField, "My Pack");
    await waitFor("the pack name taken", () => taken(nameField));
    button("OK", dialog).click();
    await waitFor("the open pack", () => $(".reride-sidebar-title")?.textContent === "My Pack");
    await waitFor("No gambits yet", () => document.body.innerText.includes("No gambits yet"));

    // A tag named FIRE.
    await showKind("Tags");
    button("+ Add").click();
    const tagName = await waitFor("the tag's name field", () => $("input[placeholder='HIGH CONSENSUS (LATIN)']"));
    tagName.focus();
    type(tagName, "fire");
    await waitFor("the tag name taken", () => taken(tagName));
    check("the tag name shows in capitals at once", tagName.value === "FIRE", tagName.value);
    tagName.blur();
    await waitFor("[FIRE] in the list", () => rowNames().includes("[FIRE]"));

    // A gambit mentioning it.
    await showKind("Gambits");
    button("+ Add").click();
    const description = await waitFor("the description field", () =>
      all(".editor-field")
        .find((f) => $(".editor-field-label", f)?.textContent === "Description")
        ?.querySelector(".ProseMirror"),
    );
    typeRules(description, "Burns with @FI");
    const entry = await waitFor("the FIRE entry of the @ list", () =>
      all(".term-suggestion-item").find((b) => b.textContent.startsWith("FIRE")),
    );
    entry.click();
    await waitFor("the chip", () => $(".term-mention", description));
    typeRules(description, " heat");
    check(
      "the field shows the chip between the texts",
      description.textContent === "Burns with FIRE heat",
      description.textContent,
    );

    // Rename the tag.
    await showKind("Tags");
    (await waitFor("the tag row", () => all(".record-row").find((r) => r.textContent.includes("[FIRE]")))).click();
    const rename = await waitFor("the tag's name field", () => $("input[placeholder='HIGH CONSENSUS (LATIN)']"));
    rename.focus();
    type(rename, "ignis");
    rename.blur();
    await waitFor("[IGNIS] in the list", () => rowNames().includes("[IGNIS]"));
    check("Saved is shown", document.body.innerText.includes("Saved"));
    // The renamed tag and the gambit are on disk before the host goes.
    const pack = "localfrag/My Pack";
    const onDisk = async () => {
      const [tags, gambits] = await Promise.all(
        ["tags", "gambits"].map((kind) =>
          window.__SAPHEL_HOST__
            .invoke("plugin:fs|read_dir", { path: `${SETTINGS.workspace}/${pack}/${kind}` })
            .catch(() => []),
        ),
      );
      if (tags.length !== 1 || gambits.length !== 1) return false;
      const tag = JSON.parse((await readText(`${pack}/tags/${tags[0].name}`)) ?? "null");
      const gambit = JSON.parse((await readText(`${pack}/gambits/${gambits[0].name}`)) ?? "null");
      return tag?.name === "IGNIS" && gambit?.description === `Burns with {{tag:${tag.id}}} heat`;
    };
    const end = Date.now() + 30000;
    while (!(await onDisk())) {
      if (Date.now() > end) throw new Error("the renamed tag and the gambit did not reach the disk");
      await sleep(100);
    }

    // The gambit's name typed key by key and RERIDE left at once: its file gets the whole name.
    await typeGambitName(" Inferno");
    $("[data-tab='home']").click();
    await waitFor("the home screen", () => !$(".reride-sidebar") && $("[data-home-app='reride']"));
    const gambitFile = async () => {
      const [file] = await window.__SAPHEL_HOST__
        .invoke("plugin:fs|read_dir", { path: `${SETTINGS.workspace}/${pack}/gambits` })
        .catch(() => []);
      return file ? JSON.parse((await readText(`${pack}/gambits/${file.name}`)) ?? "null") : null;
    };
    await waitFor("the typed name on disk", async () => (await gambitFile())?.name === "New Gambit Inferno");

    // Typed again, and the window goes right after the last key (the next phase finds it).
    await openRerideScreen();
    await typeGambitName(" Rex");
  }

  /** Opens the gambit and types `text` into its name, one key at a time. */
  async function typeGambitName(text) {
    await showKind("Gambits");
    (
      await waitFor("the gambit row", () => all(".record-row").find((r) => r.textContent.includes("New Gambit")))
    ).click();
    const name = await waitFor("the gambit's name field", () => $("input[placeholder='Gambit Name']"));
    name.focus();
    let value = name.value;
    for (const key of text) {
      value += key;
      type(name, value);
      await waitFor("the key taken", () => taken(name));
    }
  }

  async function reopen() {
    await openRerideScreen();
    (
      await waitFor("My Pack in the list", () =>
        all(".reride-pack-button").find((b) => b.textContent.startsWith("My Pack")),
      )
    ).click();
    await waitFor("the open pack", () => $(".reride-sidebar-title")?.textContent === "My Pack");
    (
      await waitFor("the gambit row", () => all(".record-row").find((r) => r.textContent.includes("New Gambit")))
    ).click();
    const description = await waitFor("the description field", () =>
      all(".editor-field")
        .find((f) => $(".editor-field-label", f)?.textContent === "Description")
        ?.querySelector(".ProseMirror"),
    );
    const chip = await waitFor("the chip", () => $(".term-mention", description));
    check(
      "the description is shown again with the renamed tag",
      description.textContent === "Burns with IGNIS heat",
      description.textContent,
    );
    check("the chip names the tag", chip.title === "Tag: IGNIS", chip.title);
    const gambitName = $("input[placeholder='Gambit Name']");
    check(
      "the name typed as the window closed was kept",
      gambitName?.value === "New Gambit Inferno Rex",
      gambitName?.value,
    );
    await showKind("Tags");
    await waitFor("[IGNIS] in the list", () => rowNames().includes("[IGNIS]"));
    check("the tag list holds the renamed tag only", JSON.stringify(rowNames()) === '["[IGNIS]"]', rowNames());
  }

  try {
    if (SETTINGS.phase === "author") await author();
    else await reopen();
    check("the page raised no errors", window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
    check(`phase ${SETTINGS.phase} ran to the end`, true);
  } catch (error) {
    check(`phase ${SETTINGS.phase} ran to the end`, false, error && error.message ? error.message : error);
  }
  report({ type: "done", results });
})();
