// Runs inside the real desktop host (its test build injects this script when
// the document has loaded) on a workspace whose pack lies on disk: signs up,
// opens DEDEZAV and then CODEX through the page's own controls, enables an
// official pack downloaded from the service stand-in, searches it and follows
// its links, all under the host's content security policy. Bundled by
// library-host.desktop-e2e.ts with its settings fixed at build time.
import {
  buttonNamed,
  createChecks,
  every,
  one,
  report,
  typeInto,
  waitFor,
  watchPolicyViolations,
} from "../host-probe-page";

declare const __SETTINGS__: { name: string; email: string; password: string; localRecord: string };
declare global {
  interface Window {
    __deskErrors: string[];
  }
}

const input = (selector: string, within?: ParentNode) => one<HTMLInputElement>(selector, within)!;
const packRows = () =>
  every("[data-codex-pack]").map((row) => {
    const path = row.dataset.codexPack!;
    return `${path.startsWith("official:") ? path : "local"} ${input("input", row).checked ? "on" : "off"}`;
  });
const itemNamed = (name: string) =>
  every("[data-codex-item]").find((row) => one(".codex-row-name", row)?.textContent === name);
const title = () => one("[data-codex-viewer] [data-codex-title]")?.textContent;

async function run() {
  const { results, check } = createChecks();
  const violations = watchPolicyViolations();
  try {
    (await waitFor("the welcome view's CREATE ACCOUNT", () => buttonNamed("CREATE ACCOUNT"), 30_000)).click();
    const form = await waitFor("the registration form", () => one<HTMLFormElement>("[data-view='register'] form"));
    typeInto(input("input[name=displayName]", form), __SETTINGS__.name);
    typeInto(input("input[name=email]", form), __SETTINGS__.email);
    typeInto(input("input[name=password]", form), __SETTINGS__.password);
    typeInto(input("input[name=confirmPassword]", form), __SETTINGS__.password);
    form.requestSubmit();
    await waitFor("the shell", () => one("nav[aria-label='Apps']"));

    // DEDEZAV: the workspace of the settings is open, so the library shows.
    (await waitFor("DEDEZAV on the home screen", () => one("[data-home-app='archiva']"))).click();
    const library = await waitFor("the library view", () => one("[data-archiva-view='library']"));
    check(
      "DEDEZAV shows the empty library",
      library.textContent!.includes("No books in your library yet"),
      library.textContent,
    );

    // CODEX: the workspace's pack is chosen; the official packs join the list off.
    one("[aria-label='Open App']")!.click();
    (
      await waitFor("CODEX in the app menu", () => every("[role=menuitem]").find((m) => m.textContent === "CODEX"))
    ).click();
    await waitFor("the CODEX screen", () => one("[data-screen='codex']"));
    one("[data-codex-picker-button]")!.click();
    await waitFor("the official packs in the picker", () => one("[data-codex-pack='official:com.tovrin.core-rules']"));
    const expected = ["local on", "official:com.tovrin.bestiarium off", "official:com.tovrin.core-rules off"];
    check(
      "the workspace's pack is on and the official packs are off",
      JSON.stringify(packRows()) === JSON.stringify(expected),
      packRows(),
    );
    await waitFor("the workspace pack's record", () => itemNamed(__SETTINGS__.localRecord));

    // An official pack, downloaded and read inside the host.
    input("input", one("[data-codex-pack='official:com.tovrin.core-rules']")!).click();
    await waitFor("a record of the official pack", () => itemNamed("Favilla"));
    document.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
    check("no load failure is shown", !one("[data-codex-notices]"), one("[data-codex-notices]")?.textContent);

    typeInto(input("input[placeholder='Search content...']"), "furnace");
    await waitFor("the search result", () => every("[data-codex-item]").length === 1 && itemNamed("Cor Igneum"));
    const count = one("[data-codex-count]")!.textContent;
    check("a word of a description finds its record", count === "1 item", count);
    itemNamed("Cor Igneum")!.click();
    await waitFor("Cor Igneum in the viewer", () => title() === "Cor Igneum");
    (
      await waitFor("the Favilla chip", () => every("[data-codex-chip]").find((c) => c.textContent === "Favilla"))
    ).click();
    await waitFor("Favilla in the viewer", () => title() === "Favilla");
    (
      await waitFor("the Impetus mention", () => every(".term-clickable").find((m) => m.textContent === "Impetus"))
    ).click();
    await waitFor("Impetus in the viewer", () => title() === "Impetus");
    buttonNamed("← Back")!.click();
    await waitFor("Favilla again", () => title() === "Favilla");
    check("links and Back lead through the records", title() === "Favilla", title());
    check("the page raised no errors", window.__deskErrors.length === 0, window.__deskErrors.join(" | "));
    check("the host's policy refused nothing", violations.length === 0, violations);
  } catch (error) {
    check("probe ran to the end", false, error instanceof Error ? error.message : String(error));
  }
  report({ type: "done", results });
}

void run();
