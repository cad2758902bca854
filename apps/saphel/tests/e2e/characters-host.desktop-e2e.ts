// A persona's file round trip in the real desktop host: the host's test build
// runs the page with a bundled probe (characters-host/probe.ts) that creates a
// persona, exports it through the host's real GTK "Save as" dialog, deletes
// it and imports the exported file back. This side answers each dialog as a
// user would (accept the offered name, cancel, type a refused path) and then
// checks the files from outside.
// Needs the native build and an X display (scripts/test.d/76-characters-host.sh
// runs it under xvfb-run).
import assert from "node:assert/strict";
import { execFile, spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { promisify } from "node:util";
import { assertHostBuilt, assertProbePassed, bundleProbe, probeBinary, probeEnv } from "./host-probe";

const run = promisify(execFile);
const DIALOG_TITLE = "^Export Persona$";

interface RunningHost {
  stdout: string;
  stderr: string;
  readonly output: string;
  readonly status: number | null;
  exited: Promise<unknown>;
  child: ChildProcess;
}

let work = "";
let workspace = "";
let refusedTarget = "";
let host: RunningHost | undefined;

/** The ids of the windows whose name matches, or none. */
async function windows(name: string, ...options: string[]): Promise<string[]> {
  try {
    return (await run("xdotool", ["search", ...options, "--name", name])).stdout.split("\n").filter(Boolean);
  } catch {
    return []; // xdotool answers 1 when nothing matches
  }
}

async function waitFor<T>(what: string, test: () => Promise<T>, timeoutMs = 90_000): Promise<T> {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}\n${host?.output ?? ""}`);
    await new Promise((r) => setTimeout(r, 150));
  }
}

/**
 * Waits for the save dialog, does what a user would (each step one xdotool
 * command run with the dialog focused), and waits for it to close.
 */
async function answerDialog(...steps: string[][]): Promise<void> {
  // Keys go to the dialog once it is shown: a window found but not yet mapped takes none.
  const wid = await waitFor("the save dialog", async () => (await windows(DIALOG_TITLE, "--onlyvisible"))[0]);
  for (const step of steps) await run("xdotool", ["windowfocus", "--sync", wid, ...step]);
  await waitFor("the save dialog to close", async () => !(await windows(DIALOG_TITLE)).includes(wid));
}

function startHost(probe: string, home: string): RunningHost {
  const env = probeEnv({ home, work });
  const child = spawn(probeBinary, [probe], { env, stdio: ["ignore", "pipe", "pipe"] });
  const state: RunningHost = {
    stdout: "",
    stderr: "",
    get output() {
      return `${this.stdout}\n${this.stderr}`;
    },
    get status() {
      return child.exitCode;
    },
    exited: new Promise((resolve) => child.once("exit", resolve)),
    child,
  };
  child.stdout.setEncoding("utf8").on("data", (chunk: string) => (state.stdout += chunk));
  child.stderr.setEncoding("utf8").on("data", (chunk: string) => (state.stderr += chunk));
  return state;
}

before(async () => {
  assertHostBuilt();
  assert.ok(process.env.DISPLAY, "run under an X display (xvfb-run -a node --test …)");
  work = mkdtempSync(join(tmpdir(), "saphel-characters-host-"));
  const home = join(work, "home");
  workspace = join(home, "Tovrin Workspace");
  mkdirSync(workspace, { recursive: true });
  // Outside the home folder, which the host's file scope refuses.
  mkdirSync(join(work, "outside"));
  refusedTarget = join(work, "outside", "rook.per");
  const probe = await bundleProbe({
    entry: join("characters-host", "probe.ts"),
    name: "saphelCharactersProbe",
    outDir: join(work, "probe"),
    define: {
      __PERSONA_PROBE__: JSON.stringify({ workspace, refusedTarget }),
      __SAPHEL_TURN_CREDENTIAL__: JSON.stringify(""),
      "process.env.NODE_ENV": JSON.stringify("production"),
    },
    rollupOptions: { output: { inlineDynamicImports: true } },
  });
  host = startHost(probe, home);
});

after(async () => {
  if (host && host.child.exitCode === null && host.child.signalCode === null) {
    // A host left waiting on a modal dialog does not end on SIGTERM.
    host.child.kill("SIGKILL");
    await host.exited;
  }
  if (process.env.SAPHEL_SHOW_HOST_OUTPUT && host) console.log(host.output);
  if (work) rmSync(work, { recursive: true, force: true });
});

describe("a persona's file in the desktop host", { concurrency: false }, () => {
  it("is exported through the save dialog, deleted and imported back as the same persona", async () => {
    await answerDialog(["key", "Return"]);
    await answerDialog(["key", "Escape"]);
    await answerDialog(["key", "ctrl+a"], ["type", "--delay", "20", refusedTarget], ["key", "Return"]);
    const running = host!;
    // The limit's timer is cleared once the host ends: a timer left running
    // keeps the test's process alive until it fires.
    let limit: NodeJS.Timeout | undefined;
    await Promise.race([
      running.exited,
      new Promise((_, reject) => {
        limit = setTimeout(() => reject(new Error(`the host did not finish\n${running.output}`)), 180_000);
      }),
    ]).finally(() => clearTimeout(limit));
    assertProbePassed(running, "listing the workspace finds exactly the imported persona");
  });

  it("left the export in the folder the dialog offered, one persona file, and nothing outside the home", () => {
    const exported = join(workspace, "Rook-of-the-Wind.per");
    const document = JSON.parse(readFileSync(exported, "utf8")) as {
      version: string;
      persona: { personaId: string; name: { cognomen: string } };
    };
    assert.equal(document.version, "1.0");
    assert.equal(document.persona.name.cognomen, "of the Wind");
    const files = readdirSync(join(workspace, "personae"));
    assert.equal(files.length, 1, `one persona file: ${files.join(", ")}`);
    assert.notEqual(files[0], `${document.persona.personaId}.per`, "the import is a file of its own");
    assert.equal(existsSync(refusedTarget), false);
    assert.deepEqual(readdirSync(join(work, "outside")), []);
  });
});
