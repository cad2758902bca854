import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { call, post } from "../testing/service.ts";
import { serviceForTests } from "../testing/serviceForTests.ts";

const service = serviceForTests({ resetEachTest: true });
const api = service.api;
const ISO_DATE = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{3})?Z$/;
const TOKEN = /^[A-Za-z0-9_-]{43}$/; // 32 bytes, base64url

function assertAuthResponse(
  body: unknown,
  name: string,
  email: string,
): { access: string; refresh: string; userId: string } {
  const b = body as Record<string, unknown>;
  assert.deepEqual(Object.keys(b).sort(), ["access_token", "expires_at", "refresh_token", "user"]);
  const user = b.user as Record<string, unknown>;
  assert.deepEqual(Object.keys(user).sort(), ["avatar_url", "display_name", "email", "id", "tier"]);
  assert.equal(user.display_name, name);
  assert.equal(user.email, email);
  assert.equal(typeof user.avatar_url, "string");
  assert.equal(typeof user.tier, "string");
  assert.match(String(user.id), /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  assert.match(String(b.access_token), TOKEN);
  assert.match(String(b.refresh_token), TOKEN);
  assert.notEqual(b.access_token, b.refresh_token);
  assert.match(String(b.expires_at), ISO_DATE);
  assert.ok(Date.parse(String(b.expires_at)) > Date.now());
  return { access: String(b.access_token), refresh: String(b.refresh_token), userId: String(user.id) };
}

describe("register and login", () => {
  test("registration answers an AuthResponse and the same account can log in", async () => {
    const reg = await post(api("/auth/register"), {
      display_name: "Aurelia",
      email: "Aurelia@Example.org ",
      password: "s3cret pass",
    });
    assert.equal(reg.status, 201);
    const first = assertAuthResponse(reg.json, "Aurelia", "aurelia@example.org");

    const login = await post(api("/auth/login"), { email: "aurelia@example.org", password: "s3cret pass" });
    assert.equal(login.status, 200);
    const second = assertAuthResponse(login.json, "Aurelia", "aurelia@example.org");
    assert.equal(second.userId, first.userId);
    assert.notEqual(second.access, first.access);
  });

  test("a second account with the same email (any case) is refused with 409", async () => {
    await post(api("/auth/register"), { display_name: "A", email: "same@example.org", password: "one" });
    const again = await post(api("/auth/register"), { display_name: "B", email: "SAME@example.org", password: "two" });
    assert.equal(again.status, 409);
    assert.deepEqual(Object.keys(again.json as object), ["message"]);
    assert.match((again.json as { message: string }).message, /already exists/);
  });

  test("bad credentials are 401 with the same message for a wrong password and an unknown email", async () => {
    await post(api("/auth/register"), { display_name: "A", email: "a@example.org", password: "right" });
    const wrong = await post(api("/auth/login"), { email: "a@example.org", password: "wrong" });
    const unknown = await post(api("/auth/login"), { email: "nobody@example.org", password: "right" });
    assert.equal(wrong.status, 401);
    assert.equal(unknown.status, 401);
    assert.deepEqual(wrong.json, unknown.json);
    assert.equal(typeof (wrong.json as { message: unknown }).message, "string");
  });

  const invalidBodies: Array<[string, string, unknown, RegExp]> = [
    ["register without display_name", "/auth/register", { email: "a@b.c", password: "x" }, /display_name/],
    [
      "register with a blank display_name",
      "/auth/register",
      { display_name: "  ", email: "a@b.c", password: "x" },
      /display_name/,
    ],
    ["register without password", "/auth/register", { display_name: "A", email: "a@b.c" }, /password/],
    [
      "register with an empty password",
      "/auth/register",
      { display_name: "A", email: "a@b.c", password: "" },
      /password/,
    ],
    [
      "register with a malformed email",
      "/auth/register",
      { display_name: "A", email: "not-an-email", password: "x" },
      /email/,
    ],
    ["register with a number for email", "/auth/register", { display_name: "A", email: 5, password: "x" }, /email/],
    ["login without email", "/auth/login", { password: "x" }, /email/],
    ["login with an array body", "/auth/login", [1, 2], /object/],
    ["refresh without refresh_token", "/auth/refresh", {}, /refresh_token/],
  ];
  for (const [name, path, body, message] of invalidBodies) {
    test(`400 with a message: ${name}`, async () => {
      const reply = await post(api(path), body);
      assert.equal(reply.status, 400);
      assert.match((reply.json as { message: string }).message, message);
    });
  }

  test("a body that is not JSON is a 400 with a JSON message", async () => {
    const reply = await call(api("/auth/login"), {
      method: "POST",
      body: "{email:",
      headers: { "Content-Type": "application/json" },
    });
    assert.equal(reply.status, 400);
    assert.deepEqual(reply.json, { message: "Request body is not valid JSON" });
  });
});

describe("refresh and logout", () => {
  async function signUp(): Promise<{ access: string; refresh: string }> {
    const reg = await post(api("/auth/register"), {
      display_name: "R",
      email: `r${Math.random()}@example.org`,
      password: "pw",
    });
    return assertAuthResponse(reg.json, "R", (reg.json as { user: { email: string } }).user.email);
  }

  test("refresh answers a new access token and expiry, and the refresh token keeps working", async () => {
    const { access, refresh } = await signUp();
    const one = await post(api("/auth/refresh"), { refresh_token: refresh });
    assert.equal(one.status, 200);
    const body = one.json as Record<string, unknown>;
    assert.deepEqual(Object.keys(body).sort(), ["access_token", "expires_at"]);
    assert.match(String(body.access_token), TOKEN);
    assert.notEqual(body.access_token, access);
    assert.match(String(body.expires_at), ISO_DATE);
    const two = await post(api("/auth/refresh"), { refresh_token: refresh });
    assert.equal(two.status, 200);
  });

  test("logout with the bearer token revokes the refresh token; a second logout is 401", async () => {
    const { access, refresh } = await signUp();
    const out = await post(api("/auth/logout"), undefined, { Authorization: `Bearer ${access}` });
    assert.equal(out.status, 200);
    assert.equal(typeof out.json, "object");
    const refused = await post(api("/auth/refresh"), { refresh_token: refresh });
    assert.equal(refused.status, 401);
    assert.equal(typeof (refused.json as { message: unknown }).message, "string");
    const again = await post(api("/auth/logout"), undefined, { Authorization: `Bearer ${access}` });
    assert.equal(again.status, 401);
  });

  test("logout after a refresh needs the new access token; the replaced one no longer names the session", async () => {
    const { access, refresh } = await signUp();
    const renewed = (await post(api("/auth/refresh"), { refresh_token: refresh })).json as { access_token: string };
    assert.equal((await post(api("/auth/logout"), undefined, { Authorization: `Bearer ${access}` })).status, 401);
    assert.equal(
      (await post(api("/auth/logout"), undefined, { Authorization: `Bearer ${renewed.access_token}` })).status,
      200,
    );
  });

  const badHeaders: Array<[string, Record<string, string>]> = [
    ["no Authorization header", {}],
    ["a scheme other than Bearer", { Authorization: "Basic dXNlcjpwYXNz" }],
    ["an unknown token", { Authorization: "Bearer AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA" }],
  ];
  for (const [name, headers] of badHeaders) {
    test(`logout with ${name} is 401 with a message`, async () => {
      const reply = await post(api("/auth/logout"), undefined, headers);
      assert.equal(reply.status, 401);
      assert.equal(typeof (reply.json as { message: unknown }).message, "string");
    });
  }

  test("an unknown refresh token is 401", async () => {
    const reply = await post(api("/auth/refresh"), { refresh_token: "not-a-token" });
    assert.equal(reply.status, 401);
  });
});
