// Test helper: a stand-in for the bootstrap's window.__SAPHEL_HOST__ that
// answers commands from a table of handlers and delivers events to
// registered callbacks the way the host does. Never imported by the page.
import type { SaphelHost } from "../hostObject";

export type CommandHandler = (args: Record<string, unknown>) => unknown;

export interface FakeHost extends SaphelHost {
  calls: { command: string; args: Record<string, unknown> }[];
  handlers: Map<string, CommandHandler>;
  /** Calls every registered callback with a message, as the host's dispatcher does. */
  deliver(message: unknown): void;
  callbackCount(): number;
  /** Resolves once no command has been in flight for a whole turn of the event loop. */
  settled(): Promise<void>;
}

const nextTurn = () => new Promise<void>((resolve) => setImmediate(resolve));

export function createFakeHost(handlers: Record<string, CommandHandler> = {}): FakeHost {
  const table = new Map(Object.entries(handlers));
  const callbacks = new Map<number, (message: unknown) => void>();
  let nextId = 1;
  const calls: FakeHost["calls"] = [];
  let inFlight = 0;
  return {
    os: "linux",
    calls,
    handlers: table,
    async invoke(command, args = {}) {
      calls.push({ command, args });
      const handler = table.get(command);
      if (!handler) throw `Command ${command} not found`;
      inFlight += 1;
      try {
        return await handler(args);
      } catch (error) {
        // The host rejects with a plain text.
        throw error instanceof Error ? error.message : String(error);
      } finally {
        inFlight -= 1;
      }
    },
    registerCallback(fn) {
      const id = nextId++;
      callbacks.set(id, fn);
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
    deliver(message) {
      for (const fn of [...callbacks.values()]) fn(message);
    },
    callbackCount: () => callbacks.size,
    async settled() {
      // A command answered may lead to the next within the same turn: quiet over two turns in a row.
      for (let quiet = 0; quiet < 2;) {
        await nextTurn();
        quiet = inFlight === 0 ? quiet + 1 : 0;
      }
    },
  };
}

/** Installs a host object on globalThis.window for the duration of a test. */
export function installHost(host: SaphelHost | undefined): () => void {
  const g = globalThis as { window?: Window & typeof globalThis };
  const hadWindow = g.window !== undefined;
  if (!hadWindow) g.window = {} as Window & typeof globalThis;
  const previous = g.window!.__SAPHEL_HOST__;
  g.window!.__SAPHEL_HOST__ = host;
  return () => {
    if (!hadWindow) delete g.window;
    else g.window!.__SAPHEL_HOST__ = previous;
  };
}
