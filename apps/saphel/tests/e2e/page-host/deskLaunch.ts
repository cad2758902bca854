// Launching the host's test build on a page script that uses the page as a
// new user would, each launch on a Secret Service of its own, and answering
// what the script asks of the outside through the mailbox: typing into the
// real folder picker, cancelling the keyring's prompt, resizing the window,
// keeping a picture the web view took of itself. Shared by the desktop tests
// of the page as a whole (page-host, fit-host).
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { copyFileSync, mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { repoRoot } from "../harness/paths";
import type { StandIn } from "../harness/standIn";
import { hostEnvironment, launchProbe } from "../sessions-host/desktopHost";
import type { Mailbox } from "../sessions-host/mailbox";
import { writeDeskScript } from "../deskScript";

const run = promisify(execFile);
const buildDir = process.env.SAPHEL_BUILD_DIR ?? join(repoRoot, "build");
export const probeBinary = join(buildDir, "apps", "desktop", "tests", "e2e", "tovrin-saphel-probe");
/** Where the pictures of the window are kept. */
export const hostArtifacts = join(repoRoot, "test-artifacts", "host");
const PICKER = "^Select Workspace Folder$";
const WINDOW = "^TOVRIN;SAPHEL$";

/** How the keyring of a launch behaves: unlocked, refusing every store, or asking a password nobody gives. */
export type Keyring = "unlocked" | "refuses" | "prompts";

/** A home and XDG folders of one user, kept over that user's launches; `folders` collects them for removal. */
export function newUser(name: string, folders: string[]) {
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
export type User = ReturnType<typeof newUser>;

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
    await xdotool("key", "ctrl+l");
    // The keys reach the picker in the order they are sent, and the picker
    // reads its location when Return arrives: the whole path is in by then.
    // The page's answer (the folder taken or refused, by name) is what the
    // script then waits for.
    await xdotool("type", "--delay", "15", String(request.path));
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
    mkdirSync(hostArtifacts, { recursive: true });
    const kept = join(hostArtifacts, `${String(request.name)}.png`);
    copyFileSync(file, kept);
    return kept;
  },
  /**
   * Waits until the page has asked the host for more collections of its
   * garbage than `after`, and the web process has reported as many run;
   * answers the number asked.
   */
  async "page-collections"(request, output) {
    const count = (what: string) => [...output().matchAll(new RegExp(`^page collection ${what} (\\d+)$`, "gm"))].length;
    const after = Number(request.after);
    for (const until = Date.now() + 240_000; ;) {
      const asked = count("asked");
      if (asked > after && count("ran") >= asked) return String(asked);
      if (Date.now() > until) return `asked ${asked}, ran ${count("ran")}`;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  },
  async done() {
    return "bye";
  },
};

export interface Launch {
  label: string;
  phase: string;
  user: User;
  keyring: Keyring;
  /** The page script under tests/e2e, and scripts it uses (put after the desk kit, before it). */
  script: string;
  helpers?: string[];
  settings?: Record<string, unknown>;
  service: StandIn;
  box: Mailbox;
}

/** Starts the host on a session bus and keyring of its own, answers the page's requests, and answers its findings. */
export async function launchDesk(launch: Launch): Promise<string[]> {
  const { label, phase, user, keyring, script, helpers = [], settings = {}, service, box } = launch;
  const probe = join(user.base, `${label}.js`);
  const shots = join(user.base, "shots");
  mkdirSync(shots, { recursive: true });
  const fields = { mailbox: box.url, label, phase, user: user.account, shots, ...settings };
  writeDeskScript(probe, script, fields, helpers);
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
  const shell = `${daemon}\nexport DISPLAY="$SAPHEL_DISPLAY"\nexec "$@"`;
  const env: NodeJS.ProcessEnv = { ...user.env, SAPHEL_DISPLAY: process.env.DISPLAY };
  if (keyring === "refuses") delete env.DISPLAY;
  const host = launchProbe(probeBinary, [probe, start], env, [
    "dbus-run-session",
    "--",
    "bash",
    "-c",
    shell,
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
