// The service stand-in as a child process on 127.0.0.1, any free port, with
// its test controls switched on.
import { spawn, type ChildProcess } from "node:child_process";
import { servicesDir } from "./paths";

export type DownMode = "up" | "unavailable" | "refuse";

/** A forced answer: the next requests of `path` (under "/api") get this instead of the real answer. */
export interface ForcedAnswer {
  path: string;
  method?: string;
  status: number;
  body?: "json" | "text" | "empty";
  message?: string;
  json?: unknown;
  text?: string;
  statusText?: string;
  times?: number;
}

export interface StandIn {
  /** The base URL the page should use, ending in "/api". */
  readonly baseUrl: string;
  /** Forgets accounts, relay sessions and every fault. */
  reset(): Promise<void>;
  /** Delays the answer of "/health" by ms milliseconds. */
  delayHealth(ms: number): Promise<void>;
  /** "unavailable": every request gets 503; "refuse": connections are dropped unanswered; "up": back to normal. */
  setDown(mode: DownMode): Promise<void>;
  force(answer: ForcedAnswer): Promise<void>;
  clearForced(): Promise<void>;
  state(): Promise<Record<string, unknown>>;
  stop(): Promise<void>;
}

export interface StandInOptions {
  /** A folder of official pack folders in place of the stand-in's own fixtures. */
  fixturesDir?: string;
}

export async function startStandIn(options: StandInOptions = {}): Promise<StandIn> {
  const fixtures = options.fixturesDir === undefined ? [] : ["--fixtures", options.fixturesDir];
  const child: ChildProcess = spawn(
    process.execPath,
    ["--import", "tsx", "src/main.ts", "--port", "0", "--test-controls", ...fixtures],
    {
      cwd: servicesDir,
      stdio: ["ignore", "pipe", "pipe"],
    },
  );
  let output = "";
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  const urls = await new Promise<{ baseUrl: string; controlUrl: string }>((resolve, reject) => {
    child.stdout!.on("data", (chunk: Buffer) => {
      output += chunk.toString();
      const base = /listening on (http:\/\/127\.0\.0\.1:\d+\/api)/.exec(output);
      const controls = /test controls on (http:\/\/127\.0\.0\.1:\d+\/__control)/.exec(output);
      if (base !== null && controls !== null) resolve({ baseUrl: base[1]!, controlUrl: controls[1]! });
    });
    child.stderr!.on("data", (chunk: Buffer) => (output += chunk.toString()));
    void exited.then(() => reject(new Error(`the service stand-in exited at start:\n${output}`)));
  });

  async function control(method: string, path: string, body?: unknown): Promise<unknown> {
    const init: RequestInit = { method };
    if (body !== undefined) {
      init.body = JSON.stringify(body);
      init.headers = { "Content-Type": "application/json" };
    }
    const response = await fetch(`${urls.controlUrl}${path}`, init);
    const reply = (await response.json()) as unknown;
    if (!response.ok) throw new Error(`test control ${method} ${path} failed: ${JSON.stringify(reply)}`);
    return reply;
  }

  return {
    baseUrl: urls.baseUrl,
    reset: async () => void (await control("POST", "/reset", {})),
    delayHealth: async (ms) => void (await control("POST", "/health-delay", { ms })),
    setDown: async (mode) => void (await control("POST", "/down", { mode })),
    force: async (answer) => void (await control("POST", "/forced-answers", answer)),
    clearForced: async () => void (await control("DELETE", "/forced-answers")),
    state: async () => (await control("GET", "/state")) as Record<string, unknown>,
    stop: async () => {
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
      await exited;
    },
  };
}
