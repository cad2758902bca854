import assert from "node:assert/strict";
import { test } from "node:test";
import WebSocket from "ws";
import { call, RelayClient } from "../testing/service.ts";
import { serviceForTests } from "../testing/serviceForTests.ts";

const service = serviceForTests();

const origins: Array<[string, boolean]> = [
  ["http://localhost:5174", true],
  ["http://127.0.0.1:41234", true],
  ["http://localhost", true],
  ["http://[::1]:8080", true],
  ["saphel://localhost", true],
  ["null", false],
  ["https://example.org", false],
  ["http://localhost.example.org", false],
  ["http://127.0.0.1.example.org:80", false],
  ["http://192.168.1.10:5174", false],
  ["saphel://elsewhere", false],
];

for (const [origin, allowed] of origins) {
  test(`${origin} is ${allowed ? "allowed" : "refused"} for preflight, requests and the relay socket`, async () => {
    const preflight = await call(`${service.baseUrl}/auth/login`, {
      method: "OPTIONS",
      headers: {
        Origin: origin,
        "Access-Control-Request-Method": "POST",
        "Access-Control-Request-Headers": "content-type,authorization",
      },
    });
    const get = await call(`${service.baseUrl}/health`, { headers: { Origin: origin } });
    if (allowed) {
      assert.equal(preflight.status, 204);
      assert.equal(preflight.headers.get("access-control-allow-origin"), origin);
      assert.match(preflight.headers.get("access-control-allow-methods") ?? "", /POST/);
      assert.match(preflight.headers.get("access-control-allow-headers") ?? "", /Authorization/i);
      assert.equal(get.status, 200);
      assert.equal(get.headers.get("access-control-allow-origin"), origin);
      const client = await RelayClient.connect(service.baseUrl, { Origin: origin });
      await client.close();
    } else {
      assert.equal(preflight.status, 403);
      assert.equal(preflight.headers.get("access-control-allow-origin"), null);
      assert.equal(get.status, 403);
      assert.deepEqual(get.json, { message: "Origin not allowed" });
      await assert.rejects(RelayClient.connect(service.baseUrl, { Origin: origin }), /403/);
    }
  });
}

test("requests without an Origin header get no CORS header and are served", async () => {
  const reply = await call(`${service.baseUrl}/health`);
  assert.equal(reply.status, 200);
  assert.equal(reply.headers.get("access-control-allow-origin"), null);
});

test("a WebSocket upgrade outside the relay path is refused", async () => {
  const socket = new WebSocket(`${service.baseUrl.replace(/^http/, "ws")}/relay/elsewhere`);
  await assert.rejects(
    new Promise((resolve, reject) => {
      socket.once("open", resolve);
      socket.once("error", reject);
    }),
    /404/,
  );
});
