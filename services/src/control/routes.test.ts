import assert from "node:assert/strict";
import { request } from "node:http";
import { describe, test } from "node:test";
import { call, openSession, post, RelayClient } from "../testing/service.ts";
import { serviceForTests } from "../testing/serviceForTests.ts";

const service = serviceForTests({ resetEachTest: true });

const control = (path: string, body: unknown = {}): ReturnType<typeof post> =>
  post(`${service.controlUrl}${path}`, body);

/** Status line as sent, so an empty reason text can be seen. */
function rawStatusLine(path: string): Promise<{ status: number; reason: string; body: string }> {
  return new Promise((resolve, reject) => {
    const req = request(
      `${service.baseUrl}${path}`,
      { method: "POST", headers: { "Content-Type": "application/json" } },
      (res) => {
        let body = "";
        res.on("data", (chunk: Buffer) => (body += chunk.toString()));
        res.on("end", () => resolve({ status: res.statusCode ?? 0, reason: res.statusMessage ?? "", body }));
      },
    );
    req.on("error", reject);
    req.end("{}");
  });
}

describe("health delay", () => {
  test("a delayed health check outlasts a client's time limit; without delay it answers", async () => {
    // Far longer than the client waits, even on a busy machine.
    await control("/health-delay", { ms: 60_000 });
    await assert.rejects(fetch(`${service.baseUrl}/health`, { signal: AbortSignal.timeout(200) }), /abort|timeout/i);
    await control("/health-delay", { ms: 0 });
    assert.equal((await call(`${service.baseUrl}/health`)).status, 200);
  });

  test("a delay outside 0..600000 ms is refused", async () => {
    assert.equal((await control("/health-delay", { ms: -1 })).status, 400);
    assert.equal((await control("/health-delay", { ms: "soon" })).status, 400);
  });
});

describe("taking the service down", () => {
  test("unavailable: every request and the relay socket get 503, open relay sockets are closed, and up restores it", async () => {
    const { host } = await openSession(service.baseUrl, "DOWN", []);
    await control("/down", { mode: "unavailable" });
    await host.closed;
    for (const path of ["/health", "/content/official"]) {
      const reply = await call(`${service.baseUrl}${path}`);
      assert.equal(reply.status, 503);
      assert.equal(typeof (reply.json as { message: unknown }).message, "string");
    }
    await assert.rejects(RelayClient.connect(service.baseUrl), /503/);
    await control("/down", { mode: "up" });
    assert.equal((await call(`${service.baseUrl}/health`)).status, 200);
  });

  test("refuse: requests fail to be answered at all, as an unreachable service", async () => {
    await control("/down", { mode: "refuse" });
    await assert.rejects(fetch(`${service.baseUrl}/health`), /fetch failed/);
    await assert.rejects(RelayClient.connect(service.baseUrl));
    assert.equal((await call(`${service.controlUrl}/state`)).status, 200, "the controls still answer");
  });

  test("an unknown mode is refused", async () => {
    assert.equal((await control("/down", { mode: "sideways" })).status, 400);
  });
});

describe("forced answers", () => {
  test("a forced JSON error carries the given status and message", async () => {
    await control("/forced-answers", { path: "/auth/login", status: 401, message: "Account locked" });
    const reply = await post(`${service.baseUrl}/auth/login`, { email: "a@b.c", password: "x" });
    assert.equal(reply.status, 401);
    assert.deepEqual(reply.json, { message: "Account locked" });
  });

  const bodies: Array<[string, Record<string, unknown>, number, string]> = [
    [
      "a non-JSON error with its status text",
      { status: 502, body: "text", statusText: "Bad Gateway" },
      502,
      "Bad Gateway",
    ],
    ["a non-JSON error with an empty status text", { status: 500, body: "text", statusText: "" }, 500, ""],
    ["a non-JSON body on a 2xx status", { status: 200, body: "text", text: "<html>ok</html>" }, 200, "OK"],
    ["an empty body", { status: 500, body: "empty" }, 500, "Internal Server Error"],
  ];
  for (const [name, forced, status, reason] of bodies) {
    test(`${name}`, async () => {
      await control("/forced-answers", { path: "/auth/register", ...forced });
      const raw = await rawStatusLine("/auth/register");
      assert.equal(raw.status, status);
      assert.equal(raw.reason, reason);
      assert.throws(() => JSON.parse(raw.body));
    });
  }

  test("times limits how often it answers; method limits what it answers", async () => {
    await control("/forced-answers", { path: "/health", method: "post", status: 500, times: 5 });
    await control("/forced-answers", { path: "/content/official", method: "GET", status: 500, times: 1 });
    assert.equal((await call(`${service.baseUrl}/health`)).status, 200, "a GET is not forced by a POST rule");
    assert.equal((await call(`${service.baseUrl}/content/official`)).status, 500);
    assert.equal((await call(`${service.baseUrl}/content/official`)).status, 200);
    await call(`${service.controlUrl}/forced-answers`, { method: "DELETE" });
    assert.deepEqual(
      ((await call(`${service.controlUrl}/state`)).json as { forcedAnswers: unknown[] }).forcedAnswers,
      [],
    );
  });

  const invalid: Array<[string, unknown]> = [
    ["no path", { status: 500 }],
    ["a status out of range", { path: "/health", status: 99 }],
    ["an unknown body kind", { path: "/health", status: 500, body: "xml" }],
    ["a status text with a line break", { path: "/health", status: 500, statusText: "a\r\nX-Evil: 1" }],
    ["times of zero", { path: "/health", status: 500, times: 0 }],
  ];
  for (const [name, body] of invalid) {
    test(`a forced answer with ${name} is refused`, async () => {
      assert.equal((await control("/forced-answers", body)).status, 400);
    });
  }
});

describe("reset and guard", () => {
  test("reset forgets accounts, relay sessions and faults", async () => {
    await post(`${service.baseUrl}/auth/register`, { display_name: "A", email: "a@example.org", password: "pw" });
    await control("/health-delay", { ms: 5000 });
    const { host } = await openSession(service.baseUrl, "RSET", []);
    await control("/reset");
    await host.closed;
    const state = (await call(`${service.controlUrl}/state`)).json as Record<string, unknown>;
    assert.equal(state.users, 0);
    assert.equal(state.healthDelayMs, 0);
    assert.deepEqual(state.relay, { sessions: 0, peers: 0, reservations: 0, connections: 0 });
    assert.equal((await post(`${service.baseUrl}/auth/login`, { email: "a@example.org", password: "pw" })).status, 401);
  });

  test("the controls refuse requests that come from a page", async () => {
    const reply = await call(`${service.controlUrl}/reset`, {
      method: "POST",
      body: "{}",
      headers: { Origin: "http://localhost:5174" },
    });
    assert.equal(reply.status, 403);
  });
});
