// Runs inside the real desktop host (its test build injects this script when
// the document has loaded) and uses the page as a person would: the folder
// picker, the sign-in forms, ZORAZ, the tab bar. What needs a hand from
// outside the page (typing into the real folder picker, answering the
// keyring's prompt, resizing the window, taking its picture) it asks of the
// test through the mailbox, and waits for the answer. The test puts the desk
// kit (desk-kit.js) ahead of it and fills in the settings below.
(async function () {
  "use strict";
  const SETTINGS = __SETTINGS__;

  const { report, check, waitFor, frames, $, all, button, type, typeTaken, asker, register, done } = window.__desk;
  const host = window.__SAPHEL_HOST__;

  const ask = asker(SETTINGS.mailbox, SETTINGS.label);

  const body = () => document.body.innerText;
  const shell = () => $("nav[aria-label='Apps']");
  const exists = (path) => host.invoke("plugin:fs|exists", { path });

  /** True when the element is whole inside the window and nothing covers its middle. */
  function reachable(element) {
    if (!element) return false;
    const r = element.getBoundingClientRect();
    if (r.width === 0 || r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight) return false;
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return hit !== null && (hit === element || element.contains(hit));
  }
  const where = (element) => JSON.stringify(element?.getBoundingClientRect());

  async function signIn(user) {
    (await waitFor("[ SIGN IN ]", () => button("[ SIGN IN ]"), 20000)).click();
    const form = await waitFor("the login form", () => $("[data-view='login'] form"));
    type($("input[name=email]", form), user.email);
    type($("input[name=password]", form), user.password);
    form.requestSubmit();
  }

  /** ZORAZ from the home screen, or its tab when a restart brought it back open. */
  async function openZoraz() {
    const way = await waitFor("ZORAZ on the home screen or in the tab bar", () =>
      $("[data-screen='nexus']") ? "open" : ($("[data-home-app='nexus']") ?? $("[data-tab='nexus']")),
    );
    if (way !== "open") way.click();
    await waitFor("the ZORAZ screen", () => $("[data-screen='nexus']"));
  }

  /** Fills in the create dialog; answers it (still open) for a look before "Create". */
  async function fillCreate(name) {
    (await waitFor("+ New FABVLA", () => button("+ New FABVLA"))).click();
    const dialog = await waitFor("the Create FABVLA dialog", () => $("[data-zoraz-dialog]"));
    await typeTaken(await waitFor("the name field", () => $("input[placeholder='NOMEN...']", dialog)), name);
    return dialog;
  }
  const listed = () => all("[data-zoraz-fabula]").map((b) => $(".zoraz-list-name", b).textContent);

  // What each launch does.
  const phases = {
    // Item by item as a new user meets them: a folder outside the home folder
    // is refused when picked; campaigns with very long names are saved; a
    // failed save and a failed delete say why and show nothing as done.
    async workspace() {
      (await waitFor("SELECT", () => button("SELECT"), 20000)).click();
      await ask("pick-folder", { path: SETTINGS.outside });
      const problem = await waitFor("the refusal", () => $("[data-workspace-problem]"));
      check(
        "a folder outside the home folder is refused when picked, naming the reason",
        problem.textContent.startsWith(`Cannot use "${SETTINGS.outside}" as the workspace: it lies outside`) &&
          problem.textContent.includes(`forbidden path: ${SETTINGS.outside}`),
        problem.textContent,
      );
      check("the refused folder is not taken as the workspace", !$("[data-workspace-path]"), body().slice(0, 300));
      check("without a workspace nobody can sign in yet", !button("[ SIGN IN ]") && !button("CREATE ACCOUNT"));

      button("SELECT").click();
      await ask("pick-folder", { path: SETTINGS.workspace });
      const path = await waitFor("the workspace path", () => $("[data-workspace-path]"));
      check("a folder in the home folder is taken", path.textContent === SETTINGS.workspace, path.textContent);
      check("the refusal is gone once a folder is taken", !$("[data-workspace-problem]"));

      await register(SETTINGS.user);
      await waitFor("the shell", shell, 20000);
      check("with a working keyring no notice is shown", !$("[data-session-notice]"), body().slice(0, 200));
      await openZoraz();

      for (const campaign of SETTINGS.longCampaigns) {
        const dialog = await fillCreate(campaign.name);
        const preview = $("[data-zoraz-id-preview]", dialog);
        check(
          `the id preview of ${campaign.what} wraps inside its dialog`,
          preview.scrollWidth <= preview.clientWidth && reachable(button("Create", dialog)),
          `${preview.scrollWidth} > ${preview.clientWidth}`,
        );
        button("Create", dialog).click();
        await waitFor("the dialog to close", () => !$("[data-zoraz-dialog]"));
        const card = await waitFor("the campaign's card", () => $("[data-zoraz-card]"));
        const slug = card.dataset.zorazCard.split(":")[1];
        check(`${campaign.what} gets a slug a file name can hold`, slug.length <= 64, slug.length);
        check(
          `${campaign.what} is saved in its file`,
          await exists(`${SETTINGS.workspace}/fabulae/${slug}.json`),
          slug,
        );
        const title = $(".zoraz-card-name", card);
        check(
          `the title of ${campaign.what} wraps on screen`,
          title.scrollWidth <= title.clientWidth + 1,
          where(title),
        );
      }

      // A campaign file that cannot be written: its place is taken by a folder.
      await host.invoke("plugin:fs|mkdir", {
        path: `${SETTINGS.workspace}/fabulae/doomed.json`,
        options: { recursive: true },
      });
      const doomed = await fillCreate("Doomed");
      button("Create", doomed).click();
      const saveProblem = await waitFor("the save failure in the dialog", () => $("[role='alert']", doomed));
      check(
        "a campaign that could not be saved says why in its dialog",
        saveProblem.textContent.startsWith("The campaign could not be saved:"),
        saveProblem.textContent,
      );
      check("the unsaved campaign is not listed", !listed().includes("Doomed"), listed());
      button("Cancel", doomed).click();

      // A campaign whose file cannot be deleted: the file became a folder with something in it.
      const stuck = await fillCreate("Stuck");
      button("Create", stuck).click();
      await waitFor("Stuck's card", () => $("[data-zoraz-card$=':stuck']"));
      const file = `${SETTINGS.workspace}/fabulae/stuck.json`;
      await host.invoke("plugin:fs|remove", { path: file });
      await host.invoke("plugin:fs|mkdir", { path: file, options: { recursive: true } });
      await host.invoke("plugin:fs|write_text_file", { path: `${file}/keep.txt`, contents: "keep" });
      button("Delete FABVLA").click();
      const confirm = await waitFor("the delete dialog", () => $("[data-zoraz-dialog]"));
      await typeTaken($("input[name=confirmName]", confirm), "Stuck");
      button("Delete Forever", confirm).click();
      const deleteProblem = await waitFor("the delete failure in the dialog", () => $("[role='alert']", confirm));
      check(
        "a campaign that could not be deleted says why, and its dialog stays",
        deleteProblem.textContent.startsWith("The campaign could not be deleted:") && $("[data-zoraz-dialog]"),
        deleteProblem.textContent,
      );
      check("the campaign is still listed", listed().includes("Stuck"), listed());
      button("Cancel", confirm).click();
    },

    // After a restart: what was shown as saved is there again.
    async "workspace-again"() {
      await waitFor("the shell", shell, 20000);
      await openZoraz();
      await waitFor("the campaigns", () => listed().length > 0);
      // ("Stuck" is not among them: the test took its file away to make its delete fail.)
      const want = SETTINGS.longCampaigns.map((c) => c.name).sort();
      check(
        "every campaign shown as saved comes back after a restart",
        JSON.stringify(listed().sort()) === JSON.stringify(want),
        JSON.stringify(listed()),
      );
    },

    // The keyring takes nothing: signing up goes on, in one plain line.
    async "keyring-refuses"() {
      await register(SETTINGS.user);
      await waitFor("the shell", shell, 20000);
      const notice = await waitFor("the notice", () => $("[data-session-notice]"));
      check(
        "one plain line says the next start will ask to sign in",
        notice.textContent === SETTINGS.notice,
        notice.textContent,
      );
      check(
        "no raw keyring text reaches the screen",
        !/org\.freedesktop|Object does not exist|cannot store the session/.test(body()),
        body().slice(0, 300),
      );
      button("Sign Out").click();
      await signIn(SETTINGS.user);
      await waitFor("the shell again", shell, 20000);
      check(
        "the account was made once and signs in again",
        $("h1")?.textContent === `Salve, ${SETTINGS.user.name}`,
        $("h1")?.textContent,
      );
    },

    async "keyring-refuses-again"() {
      await waitFor("the welcome view", () => $("[data-view='welcome']"), 20000);
      check("as said, the next start asks to sign in again", button("[ SIGN IN ]") && !shell(), body().slice(0, 300));
      const stored = await host.invoke("plugin:store|get", { path: "auth.json", key: "session" });
      check(
        "no session was written to a plain file",
        !(Array.isArray(stored) && stored[1] === true),
        JSON.stringify(stored),
      );
    },

    // The keyring asks for a password nobody gives: signing up does not wait on it.
    async "keyring-prompt"() {
      const warnings = [];
      const warn = console.warn.bind(console);
      console.warn = (...parts) => {
        warnings.push(parts.map(String).join(" "));
        warn(...parts);
      };
      await register(SETTINGS.user);
      await waitFor("the shell", shell, 60000);
      // The page's own wait for the keyring ran out (the prompt is still up: see below).
      check(
        "signing up does not wait on the keyring's prompt",
        warnings.some((line) => line.includes("The keyring did not answer within")),
        warnings.join(" | "),
      );
      const notice = await waitFor("the notice", () => $("[data-session-notice]"));
      check(
        "the notice says the next start will ask to sign in",
        notice.textContent === SETTINGS.notice,
        notice.textContent,
      );
      const cancelled = await ask("cancel-keyring-prompt");
      check("the keyring's prompt was still waiting, and is cancelled", cancelled === "cancelled", cancelled);
      await frames(3);
      check(
        "after the prompt is cancelled the user stays signed in",
        shell() && $("[data-session-notice]"),
        body().slice(0, 200),
      );
    },

    // The window at its smallest and at its usual size with every app open,
    // a hosted session in the tab bar and a panel minimised.
    async layout() {
      await register(SETTINGS.user);
      await waitFor("the shell", shell, 20000);
      await openZoraz();
      const dialog = await fillCreate("A campaign with a name long enough to need the room");
      button("Create", dialog).click();
      await waitFor("the dialog to close", () => !$("[data-zoraz-dialog]"));
      (await waitFor("Host This FABVLA", () => button("Host This FABVLA"))).click();
      await waitFor("the code", () => $("[data-zoraz-code]"), 20000);
      // Every app, one after another from the "+" menu, until it says they are all open.
      for (;;) {
        $("button[aria-label='Open App']").click();
        const menu = await waitFor("the app menu", () => $("[role='menu']"));
        const next = $("[role='menuitem']", menu);
        if (!next) {
          $("button[aria-label='Open App']").click();
          break;
        }
        next.click();
        await waitFor("the menu to close", () => !$("[role='menu']"));
      }
      $("[data-tab='nexus']").click();
      await waitFor("ZORAZ", () => $("[data-screen='nexus']"));
      const minimise = await waitFor("TABERNA", () => $("[data-satellite='taberna'] [title='Minimize to dock bar']"));
      minimise.click();
      await waitFor("the dock bar", () => $("[data-dock-item='taberna']"));
      document.activeElement?.blur();

      for (const [width, height] of [
        [800, 600],
        [1400, 900],
      ]) {
        await ask("resize", { width, height });
        await waitFor(`a ${width}x${height} window`, () => innerWidth === width && innerHeight === height);
        await frames(3);
        const size = `${width}x${height}`;
        const tabs = all("[data-tab]").filter((t) => t.dataset.tab !== "home");
        check(`${size}: seven app tabs are open`, tabs.length === 7, tabs.length);
        check(`${size}: every tab can be reached`, tabs.every(reachable), tabs.map(where).join(" "));
        for (const [what, element] of [
          ["Home", $("[data-tab='home']")],
          ["+", $("button[aria-label='Open App']")],
          ["Sign Out", button("Sign Out")],
          ["the session chip", $(".saphel-chip")],
          ["Join Session above the dock bar", button("Join Session")],
          ["+ New FABVLA", button("+ New FABVLA")],
        ]) {
          check(`${size}: ${what} is whole in the window and uncovered`, reachable(element), where(element));
        }
        // The panels follow the window in (a moment after it changed).
        const panelsInside = () =>
          all("[data-satellite]").every((p) => {
            const r = p.getBoundingClientRect();
            return r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
          });
        await waitFor("the panels inside the window", panelsInside, 3000).catch(() => {});
        check(
          `${size}: every open panel lies inside the window`,
          panelsInside(),
          all("[data-satellite]").map(where).join(" "),
        );
        // The page's own picture, as the web view draws it, kept by the test.
        const file = `${SETTINGS.shots}/layout-${size}.png`;
        report({ type: "snapshot", path: file });
        const kept = await ask("keep-picture", { file, name: `layout-${size}` });
        check(`${size}: the picture was taken`, kept.endsWith(`layout-${size}.png`), kept);
      }

      // A closed app's screen is let go, and the web process collects what it held.
      const earlier = await ask("page-collections", { after: -1 });
      check("the web process collected after every earlier request", /^\d+$/.test(earlier), earlier);
      const asked = Number(earlier);
      $(".saphel-tab-close", $("[data-tab='codex']")).click();
      await waitFor("the CODEX tab to close", () => !$("[data-tab='codex']"));
      const answer = await ask("page-collections", { after: asked });
      check("closing an app has the web process collect the page's garbage", Number(answer) > asked, answer);

      // The registration form at the smallest size: its button on one line.
      await ask("resize", { width: 800, height: 600 });
      await waitFor("an 800x600 window", () => innerWidth === 800);
      button("Sign Out").click();
      (await waitFor("CREATE ACCOUNT", () => button("CREATE ACCOUNT"), 20000)).click();
      const submit = await waitFor("[ CREATE ACCOUNT ]", () => button("[ CREATE ACCOUNT ]"));
      const range = document.createRange();
      range.selectNodeContents(submit);
      const lines = new Set([...range.getClientRects()].map((r) => Math.round(r.top)));
      check(
        "[ CREATE ACCOUNT ] stays on one line at 800x600",
        lines.size === 1 && reachable(submit),
        [...lines].join(","),
      );
      await ask("resize", { width: 1400, height: 900 });
      await waitFor("a 1400x900 window", () => innerWidth === 1400);
    },
  };

  try {
    const run = phases[SETTINGS.phase];
    if (!run) throw new Error(`no phase ${SETTINGS.phase}`);
    await run();
  } catch (error) {
    check("probe ran to the end", false, error && error.message ? `${error.message} ${error.stack}` : error);
  }
  await ask("done").catch(() => {});
  done();
})();
