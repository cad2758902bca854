// The page inside the real desktop host as a new user meets it, each launch
// on a Secret Service of its own: choosing the workspace with the real folder
// picker (a folder outside the home folder is refused, naming the reason),
// campaigns with very long names that are saved and come back after a
// restart, a save and a delete that fail and say why, signing up while the
// keyring refuses or keeps its prompt waiting, and the window at 800x600 and
// 1400x900 with every app open (pictures kept under test-artifacts/host).
// The page script, page-host/desk-probe.js, drives the page's own controls and
// asks this test, through the mailbox, for what only the outside can do.
// Needs the native build and an X server (scripts/test.d/43-page-host.sh).
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { SESSION_NOT_KEPT } from "../../src/frame/account/sessionKeeping";
import { startStandIn, type StandIn } from "./harness/standIn";
import {
  hostArtifacts,
  launchDesk,
  newUser as makeUser,
  probeBinary,
  type Keyring,
  type User,
} from "./page-host/deskLaunch";
import { startMailbox, type Mailbox } from "./sessions-host/mailbox";

let service: StandIn;
let box: Mailbox;
const folders: string[] = [];

before(async () => {
  assert.ok(existsSync(probeBinary), `the host's test build is missing (${probeBinary}): build it first`);
  assert.ok(process.env.DISPLAY, "run under an X server (scripts/test.d/43-page-host.sh)");
  [service, box] = await Promise.all([startStandIn(), startMailbox()]);
});
after(async () => {
  await Promise.allSettled([service?.stop(), box?.close()]);
  for (const folder of folders) rmSync(folder, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
});

const newUser = (name: string) => makeUser(name, folders);

/** One launch of the host on this test's page script, desk-probe.js. */
const launch = (options: {
  label: string;
  phase: string;
  user: User;
  keyring: Keyring;
  settings?: Record<string, unknown>;
}) =>
  launchDesk({
    ...options,
    script: "page-host/desk-probe.js",
    settings: { notice: SESSION_NOT_KEPT, ...options.settings },
    service,
    box,
  });

/** Every file below `folder` that holds `text`. */
function filesHolding(folder: string, text: string): string[] {
  const hits: string[] = [];
  const walk = (dir: string) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.isFile() && statSync(path).size < 5_000_000 && readFileSync(path).includes(text)) hits.push(path);
    }
  };
  walk(folder);
  return hits;
}

test(
  "a workspace outside the home folder is refused when picked; long names are saved; failed saves and deletes say why",
  { timeout: 200_000 },
  async () => {
    const user = newUser("workspace");
    const outside = mkdtempSync(join(tmpdir(), "saphel-outside-home-"));
    folders.push(outside);
    const workspace = join(user.home, "Tovrin Workspace");
    mkdirSync(workspace);
    const longCampaigns = [
      { what: "a 280-character name", name: `${"The Long Road to the Northern Keep ".repeat(8).slice(0, 279)}!` },
      { what: "a name of one long word", name: "Unbrokenwordwithoutanyspace".repeat(11) },
    ];
    const settings = { workspace, outside, longCampaigns };
    const lines = await launch({ label: "workspace", phase: "workspace", user, keyring: "unlocked", settings });
    assert.ok(lines.length > 12, lines.join("\n"));
    assert.deepEqual(readdirSync(outside), [], "nothing was made in the refused folder");
    const saved = JSON.parse(readFileSync(join(user.store, "settings.json"), "utf8")) as {
      settings: { workspacePath: string; recentWorkspaces: { path: string }[] };
    };
    assert.equal(saved.settings.workspacePath, workspace);
    assert.deepEqual(
      saved.settings.recentWorkspaces.map((r) => r.path),
      [workspace],
      "the refused folder was never remembered",
    );
    await launch({ label: "workspace-again", phase: "workspace-again", user, keyring: "unlocked", settings });
  },
);

test(
  "signing up while the keyring refuses: signed in once, told in one line, asked to sign in at the next start",
  { timeout: 120_000 },
  async () => {
    const user = newUser("refuses");
    user.chooseWorkspace(join(user.home, "workspace"));
    await launch({ label: "keyring-refuses", phase: "keyring-refuses", user, keyring: "refuses" });
    await launch({ label: "keyring-refuses-again", phase: "keyring-refuses-again", user, keyring: "refuses" });
    const state = (await service.state()) as { users: number };
    assert.ok(state.users >= 1);
    const stored = JSON.parse(readFileSync(join(user.store, "settings.json"), "utf8")) as Record<string, unknown>;
    assert.equal(JSON.stringify(stored).includes("accessToken"), false);
    assert.deepEqual(
      filesHolding(user.base, "refreshToken").filter((f) => !f.endsWith(".js")),
      [],
    );
  },
);

test(
  "signing up while the keyring's prompt waits for a password nobody gives does not wait on it",
  { timeout: 120_000 },
  async () => {
    const user = newUser("prompt");
    user.chooseWorkspace(join(user.home, "workspace"));
    await launch({ label: "keyring-prompt", phase: "keyring-prompt", user, keyring: "prompts" });
  },
);

test(
  "the window at 800x600 and 1400x900 with every app open keeps its controls in reach",
  { timeout: 150_000 },
  async () => {
    const user = newUser("layout");
    user.chooseWorkspace(join(user.home, "workspace"));
    await launch({ label: "layout", phase: "layout", user, keyring: "unlocked" });
    for (const [name, width, height] of [
      ["layout-800x600", 800, 600],
      ["layout-1400x900", 1400, 900],
    ] as const) {
      const picture = readFileSync(join(hostArtifacts, `${name}.png`));
      assert.equal(picture.subarray(1, 4).toString(), "PNG");
      assert.deepEqual([picture.readUInt32BE(16), picture.readUInt32BE(20)], [width, height], name);
      assert.ok(picture.length > 15_000, `${name} shows the page, not a blank window`);
    }
  },
);
