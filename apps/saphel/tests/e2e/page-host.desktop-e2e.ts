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
import { execFile } from "node:child_process";
import {
  copyFileSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { promisify } from "node:util";
import { SESSION_NOT_KEPT } from "../../src/frame/account/sessionKeeping";
import { repoRoot } from "./harness/paths";
import { startStandIn, type StandIn } from "./harness/standIn";
import { hostEnvironment, launchProbe } from "./sessions-host/desktopHost";
import { startMailbox, type Mailbox } from "./sessions-host/mailbox";
import { writeDeskScript } from "./deskScript";

const run = promisify(execFile);
const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");
const artifacts = join(repoRoot, "test-artifacts", "host");
const PICKER = "^Select Workspace Folder$";
const WINDOW = "^TOVRIN;SAPHEL$";

/** How the keyring of a launch behaves: unlocked, refusing every store, or asking a password nobody gives. */
type Keyring = "unlocked" | "refuses" | "prompts";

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

/** A home and XDG folders of one user, kept over that user's launches. */
function newUser(name: string) {
  const base = mkdtempSync(join(tmpdir(), `saphel-page-host-${name}-`));
  folders.push(base);
  const env = hostEnvironment(base);
  delete env.DBUS_SESSION_BUS_ADDRESS;
  const store = join(env.XDG_DATA_HOME!, "com.halvedrin.tovrinsaphel");
  return {
    base,
    env,
    home: env.HOME!,
    store,
    account: { name: `Tester ${name}`, email: `${name}-${process.pid}@example.test`, password: "correct horse" },
    /** The settings an earlier run left: this workspace chosen. */
    chooseWorkspace(path: string) {
      mkdirSync(path, { recursive: true });
      mkdirSync(store, { recursive: true });
      writeFileSync(join(store, "settings.json"), JSON.stringify({ settings: { workspacePath: path } }));
    },
  };
}
type User = ReturnType<typeof newUser>;

const xdotool = async (...args: string[]) => (await run("xdotool", args)).stdout.trim();

async function windowOf(name: string, timeoutSeconds = 20): Promise<string> {
  const found = await run("timeout", [
    String(timeoutSeconds),
    "xdotool",
    "search",
    "--sync",
    "--onlyvisible",
    "--name",
    name,
  ]);
  return found.stdout.trim().split("\n")[0];
}

/** What the page asks of the outside, and how it is done; `output` is all the host wrote so far. */
const actions: Record<string, (request: Record<string, unknown>, output: () => string) => Promise<string>> = {
  async "pick-folder"(request) {
    const picker = await windowOf(PICKER);
    await xdotool("windowfocus", "--sync", picker);
    // From the home folder's listing (the picker opens on "Recent", where a typed path is not taken).
    await xdotool("key", "alt+Home");
    await new Promise((resolve) => setTimeout(resolve, 300));
    await xdotool("key", "ctrl+l");
    await xdotool("type", "--delay", "15", String(request.path));
    await new Promise((resolve) => setTimeout(resolve, 400));
    await xdotool("key", "Return");
    return "picked";
  },
  async "cancel-keyring-prompt"() {
    const prompt = await run("xdotool", ["search", "--onlyvisible", "--class", "gcr-prompter"]).catch(() => ({
      stdout: "",
    }));
    const id = prompt.stdout.trim().split("\n")[0];
    if (!id) return "no prompt was waiting";
    await xdotool("windowfocus", "--sync", id, "key", "Escape");
    // Answered once the prompt has gone: the keyring has its answer then.
    for (;;) {
      const left = await run("xdotool", ["search", "--onlyvisible", "--class", "gcr-prompter"]).catch(() => ({
        stdout: "",
      }));
      if (!left.stdout.trim().split("\n").includes(id)) return "cancelled";
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  },
  async resize(request) {
    await xdotool("windowsize", await windowOf(WINDOW), String(request.width), String(request.height));
    return "resized";
  },
  async "keep-picture"(request, output) {
    const file = String(request.file);
    for (let tries = 0; !output().includes(`snapshot ${file} `); tries++) {
      if (tries > 100 || output().includes(`snapshot-failed ${file} `)) return `no picture: ${file}`;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    mkdirSync(artifacts, { recursive: true });
    const kept = join(artifacts, `${String(request.name)}.png`);
    copyFileSync(file, kept);
    return kept;
  },
  async done() {
    return "bye";
  },
};

interface Launch {
  label: string;
  phase: string;
  user: User;
  keyring: Keyring;
  settings?: Record<string, unknown>;
}

/** Starts the host on a session bus and keyring of its own, answers the page's requests, and answers its findings. */
async function launch({ label, phase, user, keyring, settings = {} }: Launch): Promise<string[]> {
  const probe = join(user.base, `${label}.js`);
  const shots = join(user.base, "shots");
  mkdirSync(shots, { recursive: true });
  const fields = { mailbox: box.url, label, phase, user: user.account, notice: SESSION_NOT_KEPT, shots, ...settings };
  writeDeskScript(probe, "page-host/desk-probe.js", fields);
  const start = join(user.base, "start.js");
  writeFileSync(
    start,
    `window.__SAPHEL_API_BASE__ = ${JSON.stringify(service.baseUrl)};\nwindow.__SAPHEL_ICE_SERVERS__ = [];\n`,
  );
  // The daemon of a refusing keyring has no display, so its prompt cannot show and every store fails.
  const daemon =
    keyring === "unlocked"
      ? "printf saphel-test | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null"
      : "gnome-keyring-daemon --components=secrets --daemonize >/dev/null";
  const script = `${daemon}\nexport DISPLAY="$SAPHEL_DISPLAY"\nexec "$@"`;
  const env: NodeJS.ProcessEnv = { ...user.env, SAPHEL_DISPLAY: process.env.DISPLAY };
  if (keyring === "refuses") delete env.DISPLAY;
  const host = launchProbe(probeBinary, [probe, start], env, [
    "dbus-run-session",
    "--",
    "bash",
    "-c",
    script,
    "keyring",
  ]);
  const output = () => host.output();

  try {
    for (let n = 1; ; n++) {
      const asked = await Promise.race([
        box.get(`ask-${label}-${n}`, 90_000),
        host.exited.then((status) => Promise.reject(new Error(`the host ended early (status ${status})\n${output()}`))),
      ]);
      const request = JSON.parse(asked) as Record<string, unknown>;
      const action = actions[String(request.action)];
      const reply = action
        ? await action(request, output).catch((error: unknown) => `failed: ${String(error)}`)
        : "unknown";
      box.put(`reply-${label}-${n}`, reply);
      if (request.action === "done") break;
    }
    const status = await Promise.race([
      host.exited,
      new Promise<"timeout">((resolve) => setTimeout(() => resolve("timeout"), 30_000)),
    ]);
    const lines = output()
      .split("\n")
      .filter((line) => /^(ok {2}|FAIL) /.test(line));
    if (process.env.SAPHEL_SHOW_HOST_OUTPUT) console.log(output());
    assert.deepEqual(
      lines.filter((line) => line.startsWith("FAIL")),
      [],
      output(),
    );
    assert.equal(status, 0, `the host's exit: ${status}\n${output()}`);
    return lines;
  } finally {
    await host.stop();
  }
}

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
      const picture = readFileSync(join(artifacts, `${name}.png`));
      assert.equal(picture.subarray(1, 4).toString(), "PNG");
      assert.deepEqual([picture.readUInt32BE(16), picture.readUInt32BE(20)], [width, height], name);
      assert.ok(picture.length > 15_000, `${name} shows the page, not a blank window`);
    }
  },
);
