// What every probe scenario shares: it runs inside the real host (the probe
// build injects it into the page once the page has loaded), records checks
// and hands them to the probe build's own message handler.

interface ProbeChannel {
  postMessage(message: unknown): void;
}

declare global {
  interface Window {
    webkit?: { messageHandlers: Record<string, ProbeChannel | undefined> };
  }
}

export interface Check {
  name: string;
  ok: boolean;
  detail: string;
}

export interface Settled<T> {
  value?: T;
  error?: unknown;
}

export function settle<T>(promise: Promise<T>): Promise<Settled<T>> {
  return promise.then(
    (value) => ({ value }),
    (error: unknown) => ({ error }),
  );
}

/** The text a rejection carries: the host rejects with a string, the page's helpers with Error objects. */
export function errorMessage(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return JSON.stringify(error) ?? String(error);
}

export function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function post(message: unknown): void {
  const channel = window.webkit?.messageHandlers.saphelProbe;
  if (!channel) throw new Error("not running inside the probe build");
  channel.postMessage(message);
}

export class Probe {
  readonly results: Check[] = [];

  check(name: string, ok: boolean, detail: unknown = ""): void {
    // One line per check in the log: text with line breaks is shown quoted.
    const text =
      typeof detail === "string" && !detail.includes("\n") ? detail : (JSON.stringify(detail) ?? String(detail));
    this.results.push({ name, ok, detail: text });
  }

  /** A line for the log of the stage (also read by the runner, e.g. the paths a scenario made). */
  line(text: string): void {
    post({ type: "line", text });
  }

  done(): void {
    post({ type: "done", results: this.results });
  }

  /** Hands over the checks so far before the page has the host start again. */
  restarting(): void {
    post({ type: "restarting", results: this.results.splice(0) });
  }
}

/**
 * Runs a scenario once the page has loaded; a throw becomes a failed check.
 * A body that answers "restarting" has handed its checks over already and
 * ends without reporting done (the host starts again and runs it anew).
 */
export function runScenario(body: (probe: Probe) => Promise<void | "restarting">): void {
  const probe = new Probe();
  const start = async () => {
    if (document.readyState !== "complete") await new Promise((r) => addEventListener("load", r, { once: true }));
    post({ type: "loaded" });
    try {
      if ((await body(probe)) === "restarting") return;
    } catch (error) {
      probe.check(
        "scenario ran without throwing",
        false,
        error instanceof Error ? (error.stack ?? error.message) : error,
      );
    }
    probe.done();
  };
  void start();
}

/** A launch setting of the scenario: the runner puts them in `window.__SAPHEL_PROBE__` ahead of the script. */
export function probeSetting(name: string): string {
  const value = (window as unknown as Record<string, unknown>).__SAPHEL_PROBE__;
  if (typeof value !== "object" || value === null) throw new Error("the runner gave no probe settings");
  const setting = (value as Record<string, unknown>)[name];
  if (typeof setting !== "string") throw new Error(`the runner gave no probe setting "${name}"`);
  return setting;
}

/** The value with the keys of every object in sorted order, as the host's JSON keeps them. */
export function sortedKeys(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(sortedKeys);
  if (typeof value !== "object" || value === null) return value;
  const entries = Object.entries(value as Record<string, unknown>).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  return Object.fromEntries(entries.map(([k, v]) => [k, sortedKeys(v)]));
}

/** Equal as JSON values: the order of an object's keys does not count. */
export function sameJson(a: unknown, b: unknown): boolean {
  return JSON.stringify(sortedKeys(a)) === JSON.stringify(sortedKeys(b));
}
