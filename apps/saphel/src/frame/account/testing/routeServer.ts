// Test helper: an HTTP server on 127.0.0.1 at a free port whose answers are
// set per route by each test. Never imported by the page.
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

export interface SeenRequest {
  method: string;
  path: string;
  headers: IncomingMessage["headers"];
  body: string;
}

export type Route = (req: SeenRequest, res: ServerResponse) => void | Promise<void>;

export interface RouteServer {
  base: string;
  routes: Map<string, Route>;
  seen: SeenRequest[];
  close(): Promise<void>;
}

export function json(res: ServerResponse, status: number, body: unknown, statusText?: string): void {
  res.writeHead(status, statusText ?? "", { "Content-Type": "application/json" });
  res.end(JSON.stringify(body));
}

export async function startRouteServer(): Promise<RouteServer> {
  const routes = new Map<string, Route>();
  const seen: SeenRequest[] = [];
  const server = createServer((req, res) => {
    const chunks: Buffer[] = [];
    req.on("data", (c: Buffer) => chunks.push(c));
    req.on("end", () => {
      const request: SeenRequest = {
        method: req.method ?? "",
        path: (req.url ?? "").replace(/^\/api/, ""),
        headers: req.headers,
        body: Buffer.concat(chunks).toString("utf8"),
      };
      seen.push(request);
      const route = routes.get(`${request.method} ${request.path}`);
      if (!route) return json(res, 404, { message: "No such route" });
      void route(request, res);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    base: `http://127.0.0.1:${port}/api`,
    routes,
    seen,
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
