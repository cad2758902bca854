// Runs inside the real desktop host (its test build injects this script when
// the document has loaded), after the shared desk kit, and makes props
// through ZUZUDAVEDO's own controls only. Phase "save": sign up, open
// ZUZUDAVEDO, create a sculpted object, add a cube, ask to leave and press
// keys while the question is open (they reach nothing behind it), name it
// (Delete and Backspace typed in the name field edit the name only) and
// press Enter.
// Phase "refused" (a new start on the same home, where the runner has put a
// file in the way of the props folder): a new prop whose save fails keeps
// the editor open with the reason.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;
  const { check, waitFor, frames, $, all, button, type, done } = window.__desk;
  const key = (target, name) =>
    target.dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true, cancelable: true }));
  const primitiveRows = () => all("[data-primitive]");

  async function openZuzudavedo() {
    const nav = await waitFor("the shell", () => $("nav[aria-label='Apps']"), 30000);
    // After a restart the app is open again in its tab (it comes back by itself); else it is in the app menu.
    const appTab = () => all("button, [role=tab]", nav).find((b) => /ZUZUDAVEDO/.test(b.textContent + (b.title || "")));
    if (SETTINGS.phase === "refused")
      await waitFor("ZUZUDAVEDO back in its tab", () => $("[data-fabrica-browser]") || appTab());
    const tab = appTab();
    if (!$("[data-fabrica-browser]")) {
      if (tab) tab.click();
      else {
        $("button[aria-label='Open App']").click();
        (
          await waitFor("ZUZUDAVEDO in the app menu", () =>
            all("[role=menuitem]").find((item) => item.textContent.trim() === "ZUZUDAVEDO"),
          )
        ).click();
      }
    }
    await waitFor("the prop browser", () => $("[data-fabrica-browser]"), 20000);
  }

  async function newSculptedObject() {
    button("Create New").click();
    (await waitFor("the type choice", () => $(".fabricator-type[data-type='sculpted-object']"))).click();
    await waitFor("the editor", () => $("[data-fabricator-overlay]"), 20000);
    const canvas = await waitFor("the editor's 3D view", () => $(".fabricator-viewport canvas"), 10000);
    check(
      "the editor draws its view with WebGL",
      canvas && !$(".fabricator-failure"),
      $(".fabricator-failure")?.textContent,
    );
    (await waitFor("the cube button", () => $("button[aria-label='Add Cube']"))).click();
    await waitFor("the cube in the list", () => primitiveRows().length === 1);
  }

  async function save() {
    (await waitFor("the registration", () => button("CREATE ACCOUNT"), 30000)).click();
    const form = await waitFor("the registration form", () => $("[data-view='register'] form"));
    type($("input[name=displayName]", form), SETTINGS.name);
    type($("input[name=email]", form), SETTINGS.email);
    type($("input[name=password]", form), SETTINGS.password);
    type($("input[name=confirmPassword]", form), SETTINGS.password);
    form.requestSubmit();
    await openZuzudavedo();
    await waitFor("an empty workspace's note", () =>
      $("[data-fabrica-browser]").textContent.includes("No fabricae yet"),
    );
    await newSculptedObject();

    // The page's key router in WebKit: while the question about unsaved
    // changes is open it takes every key, and Escape answers "Keep Editing".
    const question = () => $("[role=alertdialog][aria-label='Unsaved changes']");
    key(document.body, "Escape");
    await waitFor("the question about unsaved changes", question);
    for (const pressed of ["Delete", "Backspace", "g"]) key(document.activeElement || document.body, pressed);
    key(document.activeElement || document.body, "Escape");
    await waitFor("the question answered", () => !question());
    check(
      "keys pressed while the question is open keep the cube and the editor",
      primitiveRows().length === 1 && $("[data-fabricator-overlay]"),
    );
    const selectAll = new KeyboardEvent("keydown", { key: "a", ctrlKey: true, bubbles: true, cancelable: true });
    document.body.dispatchEvent(selectAll);
    check("Ctrl+A outside a field does not select the whole page over the editor", selectAll.defaultPrevented);

    const name = $("input[placeholder='Name']");
    name.focus();
    type(name, "Crates");
    for (const pressed of ["Delete", "Backspace", "g", "Enter"]) key(name, pressed);
    await frames(3);
    check(
      "keys typed in the name field keep the cube and leave the editor open",
      primitiveRows().length === 1 && $("[data-fabricator-overlay]"),
    );
    type(name, "Crate");
    name.blur();
    key(document.body, "Enter");
    await waitFor("the browser after the save", () => $("[data-fabricator-screen='browser']"), 20000);
    await waitFor("the saved prop's tile", () => all(".fabricator-tile strong").some((e) => e.textContent === "Crate"));
    check("Enter saves and lists the prop", true);
  }

  async function refused() {
    await openZuzudavedo();
    await newSculptedObject();
    type($("input[placeholder='Name']"), "Barrel");
    button("Save (Enter)").click();
    const alert = await waitFor("the failure", () => $(".fabricator-failure"), 20000);
    check("a refused save says why", /^Failed to save: /.test(alert.textContent), alert.textContent);
    check(
      "a refused save keeps the editor open with the prop",
      $("[data-fabricator-overlay]") && primitiveRows().length === 1,
    );
    check("a refused save leaves the prop unsaved", $(".fabricator-dirty"));
  }

  try {
    if (SETTINGS.phase === "save") await save();
    else await refused();
    check(`phase ${SETTINGS.phase} ran to the end`, window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
  } catch (error) {
    check(`phase ${SETTINGS.phase} ran to the end`, false, error && error.message ? error.message : error);
  }
  done();
})();
