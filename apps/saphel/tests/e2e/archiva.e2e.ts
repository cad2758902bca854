// DEDEZAV in Chromium against the service stand-in: a signed-in page without
// a workspace asks for one (or says that it cannot reach folders), and
// switches to the library once a folder is chosen; a failed choice is told.
import assert from "node:assert/strict";
import type { E2E } from "./harness/fixtures";
import { e2eTest } from "./harness/fixtures";
import { freshUser, openSignInPage, reachWelcome, registerThroughPage } from "./shell-support";

/** The storage of a page where a fresh user has signed in (the workspace handle, kept in IndexedDB, is not part of it). */
async function signedInStorage(e2e: E2E) {
  const person = await openSignInPage(e2e, "registration");
  await reachWelcome(person.page);
  await registerThroughPage(person.page, freshUser());
  const state = await person.context.storageState();
  await person.context.close();
  return state;
}

/** Opens the signed-in page, whose folder picker is set up by `picker`, at DEDEZAV. */
async function openArchiva(e2e: E2E, picker: string) {
  const person = await e2e.openPage("reader", { storageState: await signedInStorage(e2e), initScripts: [picker] });
  await person.page.setViewportSize({ width: 1400, height: 900 });
  await person.page.reload();
  await person.page.locator("[data-home-app='archiva']").click();
  return person;
}

const view = (person: { page: import("playwright-core").Page }) =>
  person.page.locator("[data-screen='archiva']").getAttribute("data-archiva-view");

e2eTest("without folder access the first view says Not supported and offers no button", async (e2e) => {
  const reader = await openArchiva(e2e, "delete window.showDirectoryPicker;");
  const screen = reader.page.locator("[data-archiva-view='no-workspace']");
  await screen.waitFor();
  assert.equal(await screen.locator("h1").textContent(), " DEDEZAV");
  assert.match(
    (await screen.textContent()) ?? "",
    /Book Reader.*Read books and documents authored in DOZUZADORIZ\. Open a workspace to get started\./,
  );
  assert.equal((await screen.locator(".archiva-unsupported").textContent())?.trim(), "Not supported");
  assert.equal(await screen.getByRole("button").count(), 0);
  assert.deepEqual(reader.pageErrors, []);
});

e2eTest("choosing a folder from the first view switches to the empty library", async (e2e) => {
  const reader = await openArchiva(
    e2e,
    `window.showDirectoryPicker = async () =>
      (await navigator.storage.getDirectory()).getDirectoryHandle("library-room", { create: true });`,
  );
  const open = reader.page.getByRole("button", { name: "Open Workspace" });
  await open.waitFor();
  assert.equal(await reader.page.getByText("Not supported").count(), 0);
  await open.click();
  const library = reader.page.locator("[data-archiva-view='library']");
  await library.waitFor();
  assert.equal(await library.locator(".archiva-title").textContent(), " DEDEZAV");
  for (const text of [
    "Your library of books and documents",
    "No books in your library yet",
    "Use DOZUZADORIZ to author books, then export them for reading here.",
  ]) {
    assert.equal(await library.getByText(text, { exact: true }).count(), 1, text);
  }
  assert.deepEqual(reader.pageErrors, []);
});

e2eTest("a folder choice that fails is shown on the first view; a cancelled one is not", async (e2e) => {
  const reader = await openArchiva(
    e2e,
    `window.__pickerAnswer = "refuse";
     window.showDirectoryPicker = async () => {
       if (window.__pickerAnswer === "cancel") throw new DOMException("The user aborted a request.", "AbortError");
       throw new DOMException("The folder cannot be read", "NotAllowedError");
     };`,
  );
  await reader.page.getByRole("button", { name: "Open Workspace" }).click();
  const alert = reader.page.locator("[data-archiva-error]");
  await alert.waitFor();
  assert.equal(await alert.textContent(), "NotAllowedError: The folder cannot be read");
  assert.equal(await view(reader), "no-workspace");

  await reader.page.evaluate(() => ((window as unknown as { __pickerAnswer: string }).__pickerAnswer = "cancel"));
  await reader.page.getByRole("button", { name: "Open Workspace" }).click();
  await alert.waitFor({ state: "detached" });
  assert.equal(await reader.page.getByRole("button", { name: "Open Workspace" }).isEnabled(), true);
  assert.equal(await view(reader), "no-workspace");
});
