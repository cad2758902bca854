// What every endpoint shares: JSON answers, {message} errors, the base path.
import assert from "node:assert/strict";
import { test } from "node:test";
import { call, post } from "./testing/service.ts";
import { serviceForTests } from "./testing/serviceForTests.ts";

const service = serviceForTests({ testControls: false });

test("the service listens on 127.0.0.1 under /api and answers the health check with JSON", async () => {
  assert.match(service.baseUrl, /^http:\/\/127\.0\.0\.1:\d+\/api$/);
  const reply = await call(`${service.baseUrl}/health`);
  assert.equal(reply.status, 200);
  assert.match(reply.headers.get("content-type") ?? "", /^application\/json/);
  assert.deepEqual(reply.json, { status: "ok" });
});

const errors: Array<[string, string, RequestInit, number]> = [
  ["an unknown path under the base path", "/api/nothing", {}, 404],
  ["a path outside the base path", "/health", {}, 404],
  ["the wrong method", "/api/auth/login", { method: "GET" }, 405],
  ["the wrong method on the pack list", "/api/content/official", { method: "POST", body: "{}" }, 405],
  [
    "a body over the size limit",
    "/api/auth/login",
    { method: "POST", body: JSON.stringify({ email: "a".repeat(70_000), password: "x" }) },
    413,
  ],
  ["test controls while they are off", "/__control/reset", { method: "POST", body: "{}" }, 404],
];
for (const [name, path, init, status] of errors) {
  test(`${name} answers ${status} with a JSON message`, async () => {
    const reply = await call(`http://127.0.0.1:${service.port}${path}`, init);
    assert.equal(reply.status, status);
    assert.match(reply.headers.get("content-type") ?? "", /^application\/json/);
    assert.deepEqual(Object.keys(reply.json as object), ["message"]);
  });
}

test("every 2xx answer of the JSON endpoints has a JSON body", async () => {
  const base = service.baseUrl;
  const reg = await post(`${base}/auth/register`, { display_name: "J", email: "j@example.org", password: "pw" });
  const { access_token: access, refresh_token: refresh } = reg.json as { access_token: string; refresh_token: string };
  const replies = [
    reg,
    await call(`${base}/health`),
    await post(`${base}/auth/login`, { email: "j@example.org", password: "pw" }),
    await post(`${base}/auth/refresh`, { refresh_token: refresh }),
    await post(`${base}/relay/host`, { fabula_id: "f", host_name: "GM" }),
    await post(`${base}/relay/join`, { clavis_zoraz: "ABCD" }),
    await call(`${base}/content/official`),
  ];
  const refreshed = (replies[3]!.json as { access_token: string }).access_token;
  replies.push(await post(`${base}/auth/logout`, undefined, { Authorization: `Bearer ${refreshed}` }));
  assert.notEqual(refreshed, access);
  for (const reply of replies) {
    assert.ok(reply.status >= 200 && reply.status < 300, `status ${reply.status}`);
    assert.match(reply.headers.get("content-type") ?? "", /^application\/json/);
    assert.equal(typeof reply.json, "object");
  }
});
