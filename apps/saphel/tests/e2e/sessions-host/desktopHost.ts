// Starts the host's test build under its own Xvfb with a probe plan bundled
// for it, in a home and XDG folders of its own, with the bridge on loopback.
import { spawn } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";

const here = fileURLToPath(new URL(".", import.meta.url));

export type ProbePlan = "chromium" | "pair-host" | "pair-player";

export interface DesktopHost {
  /** Everything the host wrote so far (its checks, the page's console, the bridge's lines). */
  output(): string;
  /** The host's exit status, once it has ended. */
  readonly exited: Promise<number | null>;
  /** Ends the host, its X server and whatever else of its group still runs. */
  stop(): Promise<void>;
}

export interface DesktopHostOptions {
  probeBinary: string;
  /** A folder of this host's own: the bundle, home and XDG folders go there. */
  folder: string;
  standInBase: string;
  mailboxUrl: string;
  plan: ProbePlan;
}

export async function startDesktopHost(options: DesktopHostOptions): Promise<DesktopHost> {
  const outDir = join(options.folder, "probe");
  await build({
    configFile: false,
    root: here,
    logLevel: "error",
    define: {
      __STAND_IN_BASE__: JSON.stringify(options.standInBase),
      __MAILBOX_URL__: JSON.stringify(options.mailboxUrl),
      __PROBE_PLAN__: JSON.stringify(options.plan),
      __SAPHEL_TURN_CREDENTIAL__: JSON.stringify(""),
      "process.env.NODE_ENV": JSON.stringify("production"),
    },
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      minify: false,
      lib: {
        entry: join(here, "probe.ts"),
        formats: ["iife"],
        name: "saphelSessionsProbe",
        fileName: () => "probe.js",
      },
    },
  });

  const env = { ...hostEnvironment(options.folder), SAPHEL_WEBRTC_LOOPBACK_ONLY: "1" };
  return launchProbe(options.probeBinary, [join(outDir, "probe.js")], env);
}

/** This process's environment with HOME in `folder`/home and the XDG folders made in `folder`. */
export function hostEnvironment(folder: string): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = { ...process.env, HOME: join(folder, "home") };
  mkdirSync(env.HOME!, { recursive: true });
  for (const [key, name] of [
    ["XDG_CONFIG_HOME", "config"],
    ["XDG_DATA_HOME", "data"],
    ["XDG_CACHE_HOME", "cache"],
    ["XDG_STATE_HOME", "state"],
    ["XDG_RUNTIME_DIR", "runtime"],
  ]) {
    env[key] = join(folder, name);
    mkdirSync(env[key]!, { recursive: true, mode: 0o700 });
  }
  return env;
}

/** The host's test build on an X server of its own. */
export const ON_OWN_XVFB = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24"];

/**
 * Runs the host's test build with these scripts (the probe, then optionally
 * one that runs at document start) in this environment, through `runner` (a
 * command that ends by running its arguments: its own Xvfb by default).
 */
export function launchProbe(
  probeBinary: string,
  scripts: string[],
  env: NodeJS.ProcessEnv,
  runner: string[] = ON_OWN_XVFB,
): DesktopHost {
  const [command, ...args] = runner;
  const child = spawn(command, [...args, probeBinary, ...scripts], {
    env,
    stdio: ["ignore", "pipe", "pipe"],
    // Its own process group, so that a failed run ends the host and its X server together.
    detached: true,
  });
  let output = "";
  child.stdout!.setEncoding("utf8").on("data", (chunk: string) => (output += chunk));
  child.stderr!.setEncoding("utf8").on("data", (chunk: string) => (output += chunk));
  const exited = new Promise<number | null>((resolve) => child.once("exit", (code) => resolve(code)));
  return {
    output: () => output,
    exited,
    /** Ends the whole group: the host's web processes may outlive it by a moment. */
    async stop() {
      try {
        process.kill(-child.pid!, "SIGTERM");
      } catch {
        // The group has ended already.
      }
      await exited;
    },
  };
}

/** Waits for the host to end (at most `timeoutMs`) and answers its status and its check lines. */
export async function hostFindings(
  host: DesktopHost,
  timeoutMs = 225_000,
): Promise<{ status: number | null | "timeout"; lines: string[] }> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const status = await Promise.race([
    host.exited,
    new Promise<"timeout">((resolve) => (timer = setTimeout(() => resolve("timeout"), timeoutMs))),
  ]);
  clearTimeout(timer);
  return {
    status,
    lines: host
      .output()
      .split("\n")
      .filter((line) => /^(ok {2}|FAIL) /.test(line)),
  };
}

/**
 * Writes the script the host runs at document start: the page's service
 * address, any further lines, and the collection of the page's uncaught
 * errors into `window.__deskErrors` for the probe to report.
 */
export function writeStartScript(file: string, apiBase: string, lines: string[] = []): string {
  writeFileSync(
    file,
    [
      `window.__SAPHEL_API_BASE__ = ${JSON.stringify(apiBase)};`,
      ...lines,
      "window.__deskErrors = [];",
      "window.addEventListener('error', (e) => window.__deskErrors.push(String(e.message)));",
      "window.addEventListener('unhandledrejection', (e) => window.__deskErrors.push(String(e.reason && e.reason.message || e.reason)));",
    ].join("\n"),
  );
  return file;
}
