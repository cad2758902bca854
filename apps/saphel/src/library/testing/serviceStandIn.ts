// The service stand-in for the library's tests: a process of its own on
// 127.0.0.1 serving a copy of its official fixtures plus the packs a test
// adds, and the page's service address pointed at it.
import { cpSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { startStandIn, type StandIn } from "../../../tests/e2e/harness/standIn";

const SERVICE_FIXTURES = fileURLToPath(new URL("../../../../../services/fixtures/official/", import.meta.url));

/** Pack folder name → files in it (relative path → text, or bytes, or JSON value). */
export type ExtraPacks = Record<string, Record<string, unknown>>;

export interface LibraryStandIn {
  service: StandIn;
  fixtures: string;
  stop(): Promise<void>;
}

export async function startLibraryStandIn(extra: ExtraPacks = {}): Promise<LibraryStandIn> {
  const fixtures = mkdtempSync(join(tmpdir(), "saphel-official-"));
  cpSync(SERVICE_FIXTURES, fixtures, { recursive: true });
  for (const [folder, files] of Object.entries(extra)) {
    for (const [rel, value] of Object.entries(files)) {
      const path = join(fixtures, folder, rel);
      mkdirSync(dirname(path), { recursive: true });
      writeFileSync(
        path,
        value instanceof Uint8Array ? value : typeof value === "string" ? value : JSON.stringify(value, null, 2),
      );
    }
  }
  const service = await startStandIn({ fixturesDir: fixtures });
  return {
    service,
    fixtures,
    async stop() {
      await service.stop();
      rmSync(fixtures, { recursive: true, force: true });
    },
  };
}

/** Points the page's service address at `baseUrl` as the test harness does in a browser; returns the undo. */
export function pointPageAt(baseUrl: string): () => void {
  const g = globalThis as { window?: { __SAPHEL_API_BASE__?: string } };
  const created = g.window === undefined ? (g.window = {}) : null;
  const target = g.window!;
  const previous = target.__SAPHEL_API_BASE__;
  target.__SAPHEL_API_BASE__ = baseUrl;
  return () => {
    if (created !== null && g.window === created) delete g.window;
    else target.__SAPHEL_API_BASE__ = previous;
  };
}

/** A server on 127.0.0.1 that takes requests and never answers; it tells which requests were dropped by the client. */
export async function startSilentServer() {
  const { createServer } = await import("node:http");
  const received: string[] = [];
  const closed: string[] = [];
  const server = createServer((request) => {
    received.push(request.url ?? "");
    request.socket.on("close", () => closed.push(request.url ?? ""));
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as { port: number };
  return {
    baseUrl: `http://127.0.0.1:${port}/api`,
    /** Paths of the requests received, and of those whose connection the client closed. */
    received,
    closed,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
