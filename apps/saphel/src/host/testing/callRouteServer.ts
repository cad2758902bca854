// Test helper: the host's route for calls with a body, served on 127.0.0.1
// (any free port) in front of a stand-in host: a request's query names the
// route's key and the call, its body is the command's text. Only the
// commands the host takes this way are served, and the answers are the
// host's: the value as JSON, or the reason as text. Never imported by the page.
import { createServer, type IncomingMessage } from "node:http";
import type { AddressInfo } from "node:net";
import type { CallRoute, SaphelHost } from "../hostObject";

/** The commands taken with a body, each with the argument its text goes in. */
const TEXT_COMMANDS: Record<string, string> = { "plugin:fs|write_text_file": "contents" };

export interface CallRouteServer {
  readonly route: CallRoute;
  /** Requests answered so far. */
  readonly answered: number;
  close(): Promise<void>;
}

async function bodyOf(request: IncomingMessage): Promise<string> {
  const chunks: Buffer[] = [];
  for await (const chunk of request) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks).toString("utf8");
}

export async function serveCallRoute(host: Pick<SaphelHost, "invoke">, key = "route-key"): Promise<CallRouteServer> {
  let answered = 0;
  const server = createServer((request, response) => {
    const answer = (status: number, text: string) => {
      answered += 1;
      response
        .writeHead(status, {
          "Content-Type": status === 200 ? "application/json" : "text/plain; charset=utf-8",
          // The page that uses the route is served from another port.
          "Access-Control-Allow-Origin": "*",
        })
        .end(text);
    };
    void (async () => {
      if (request.method !== "POST") return answer(405, `a call is sent with POST, not ${request.method}`);
      const query = new URL(request.url ?? "/", "http://localhost").searchParams;
      if (query.get("key") !== key) return answer(403, "the call's key is refused");
      let call: { cmd?: unknown; args?: unknown };
      try {
        call = JSON.parse(query.get("call") ?? "") as typeof call;
      } catch {
        return answer(400, "the call is not the JSON of {cmd, args}");
      }
      const { cmd, args } = call;
      if (typeof cmd !== "string" || !(cmd in TEXT_COMMANDS))
        return answer(404, `Command ${String(cmd)} takes no text body`);
      const text = await bodyOf(request);
      try {
        const value = await host.invoke(cmd, { ...(args as object), [TEXT_COMMANDS[cmd]]: text });
        answer(200, JSON.stringify(value ?? null));
      } catch (reason) {
        answer(500, typeof reason === "string" ? reason : reason instanceof Error ? reason.message : String(reason));
      }
    })();
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    route: { address: `http://127.0.0.1:${port}/.host/call`, key },
    get answered() {
      return answered;
    },
    close: () => new Promise<void>((resolve, reject) => server.close((error) => (error ? reject(error) : resolve()))),
  };
}
