// A tiny meeting point on 127.0.0.1 between a test and a probe running inside
// the desktop host: each side puts named values and waits for the other's.
// The probe reaches it with fetch (plain POST/GET, no preflight).
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";

export interface Mailbox {
  readonly url: string;
  put(key: string, value: string): void;
  /** Waits for a value put by either side; rejects after `timeoutMs`. */
  get(key: string, timeoutMs?: number): Promise<string>;
  close(): Promise<void>;
}

export async function startMailbox(): Promise<Mailbox> {
  const values = new Map<string, string>();
  const waiting = new Map<string, ((value: string) => void)[]>();
  const timers = new Set<ReturnType<typeof setTimeout>>();

  function put(key: string, value: string): void {
    values.set(key, value);
    for (const wake of waiting.get(key) ?? []) wake(value);
    waiting.delete(key);
  }

  function get(key: string, timeoutMs = 90_000): Promise<string> {
    const known = values.get(key);
    if (known !== undefined) return Promise.resolve(known);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        timers.delete(timer);
        reject(new Error(`nothing was put under "${key}" within ${timeoutMs} ms`));
      }, timeoutMs);
      timers.add(timer);
      const list = waiting.get(key) ?? [];
      list.push((value) => {
        clearTimeout(timer);
        timers.delete(timer);
        resolve(value);
      });
      waiting.set(key, list);
    });
  }

  function answer(response: ServerResponse, status: number, text: string): void {
    response.writeHead(status, { "Content-Type": "text/plain; charset=utf-8", "Access-Control-Allow-Origin": "*" });
    response.end(text);
  }

  const server = createServer((request: IncomingMessage, response: ServerResponse) => {
    const match = /^\/(put|get)\/([\w.-]+)$/.exec(request.url ?? "");
    if (!match) return answer(response, 404, "unknown");
    const [, verb, key] = match;
    if (verb === "put" && request.method === "POST") {
      let body = "";
      request.setEncoding("utf8");
      request.on("data", (chunk: string) => (body += chunk));
      request.on("end", () => {
        put(key, body);
        answer(response, 200, "ok");
      });
      return;
    }
    if (verb === "get" && request.method === "GET") {
      get(key).then(
        (value) => answer(response, 200, value),
        (error: Error) => answer(response, 504, error.message),
      );
      return;
    }
    answer(response, 405, "method");
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    put,
    get,
    /** Stops the server; waits still pending never end. */
    close: () =>
      new Promise<void>((resolve) => {
        for (const timer of timers) clearTimeout(timer);
        timers.clear();
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
