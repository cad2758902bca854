// The running page itself (not a copy of its modules): at start it reads the
// settings file through the store plugin and the session through the vault.
// With the service out of reach, its welcome screen shows the workspace the
// settings name and offers the stored session offline; taking it opens the
// home screen greeting the session's user. Settings: workspace, userName.
import { probeSetting, runScenario, sleep } from "./harness";

async function waitFor<T>(find: () => T | null | undefined, tries = 900): Promise<T | null> {
  for (let i = 0; i < tries; i++) {
    const found = find();
    if (found) return found;
    await sleep(50);
  }
  return null;
}

const buttonNamed = (text: string) =>
  Array.from(document.querySelectorAll("button")).find((b) => b.textContent?.trim() === text) ?? null;

runScenario(async (probe) => {
  const workspace = probeSetting("workspace");
  const userName = probeSetting("userName");
  const shown = await waitFor(() => document.querySelector("[data-workspace-path]"));
  probe.check(
    "the welcome screen shows the workspace of the settings file",
    shown?.textContent === workspace,
    shown?.textContent ?? "no workspace shown",
  );
  probe.check(
    "the welcome screen knows the stored session",
    document.body.textContent?.includes("[CACHED SESSION]") === true,
  );
  const offline = buttonNamed("[ CONTINUE OFFLINE ]");
  probe.check("it offers to continue offline", offline !== null);
  offline?.click();
  const greeting = await waitFor(() => document.querySelector(".saphel-home-greeting"));
  probe.check(
    "continuing offline greets the session's user",
    greeting?.textContent === `Salve, ${userName}`,
    greeting?.textContent ?? "no home screen",
  );
});
