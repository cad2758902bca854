// Serves a built test page on 127.0.0.1 (any free port) with the desktop
// host's content security policy on every answer, as the host's asset scheme
// sends it (apps/desktop/src/generated_context.cpp).
import { createReadStream, statSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join, normalize, sep } from "node:path";

/** The host's script rule: own scripts and WebAssembly compilation, nothing else. */
export const HOST_SCRIPT_POLICY = "script-src 'self' 'wasm-unsafe-eval'";

const HOST_POLICY = [
  "default-src 'self' customprotocol: asset:",
  HOST_SCRIPT_POLICY,
  "style-src 'self' 'unsafe-inline'",
  "img-src 'self' asset: blob: data: https:",
  "font-src 'self' data:",
  "media-src 'self' blob:",
  "worker-src 'self' blob:",
  "connect-src ipc: http://127.0.0.1:* ws://127.0.0.1:* 'self'",
].join("; ");

const TYPES: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
};

export interface PolicySite {
  readonly url: string;
  readonly policy: string;
  close(): Promise<void>;
}

export async function serveWithPolicy(root: string): Promise<PolicySite> {
  const base = normalize(root.endsWith(sep) ? root : root + sep);
  const server = createServer((req, res) => {
    const pathname = new URL(req.url ?? "/", "http://localhost").pathname;
    const file = normalize(join(base, pathname === "/" ? "index.html" : decodeURIComponent(pathname)));
    let ok: boolean;
    try {
      ok = file.startsWith(base) && statSync(file).isFile();
    } catch {
      ok = false;
    }
    if (!ok) {
      res.writeHead(404, { "Content-Security-Policy": HOST_POLICY }).end();
      return;
    }
    res.writeHead(200, {
      "Content-Type": TYPES[extname(file)] ?? "application/octet-stream",
      "Content-Security-Policy": HOST_POLICY,
      "Cache-Control": "no-store",
    });
    createReadStream(file).pipe(res);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}/`,
    policy: HOST_POLICY,
    close: () =>
      new Promise((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}
