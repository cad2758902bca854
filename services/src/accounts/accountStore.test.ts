import assert from "node:assert/strict";
import { test } from "node:test";
import { AccountStore } from "./accountStore.ts";

function storeAt(clock: { now: number }): AccountStore {
  return new AccountStore({ accessTtlMs: 60_000, refreshTtlMs: 600_000, now: () => clock.now });
}

test("token lifetimes follow the configured durations", async () => {
  const clock = { now: 1_000_000 };
  const store = storeAt(clock);
  const signedIn = await store.register("Ada", "ada@example.org", "pw");
  assert.equal(signedIn.expiresAt, 1_000_000 + 60_000);
  assert.equal(store.userForAccessToken(signedIn.accessToken)?.id, signedIn.user.id);

  clock.now += 60_000; // access token has just expired
  assert.equal(store.userForAccessToken(signedIn.accessToken), undefined);
  const renewed = store.refresh(signedIn.refreshToken);
  assert.ok(renewed);
  assert.equal(renewed.expiresAt, clock.now + 60_000);
  assert.equal(store.userForAccessToken(renewed.accessToken)?.id, signedIn.user.id);

  clock.now = 1_000_000 + 600_000; // refresh token has expired
  assert.equal(store.refresh(signedIn.refreshToken), null);
});

test("an expired access token can still sign its session out", async () => {
  const clock = { now: 0 };
  const store = storeAt(clock);
  const signedIn = await store.register("Ada", "ada@example.org", "pw");
  clock.now = 120_000;
  assert.equal(store.logout(signedIn.accessToken), true);
  assert.equal(store.refresh(signedIn.refreshToken), null);
});

test("signing out one session leaves the user's other sessions alive", async () => {
  const store = storeAt({ now: 0 });
  const first = await store.register("Ada", "ada@example.org", "pw");
  const second = await store.login("ada@example.org", "pw");
  assert.equal(store.logout(first.accessToken), true);
  assert.ok(store.refresh(second.refreshToken));
});

test("the snapshot holds no password or token in clear and restores to a working store", async () => {
  const clock = { now: 0 };
  const store = storeAt(clock);
  const signedIn = await store.register("Ada", "ada@example.org", "correct horse");
  const text = JSON.stringify(store.snapshot());
  for (const secret of ["correct horse", signedIn.accessToken, signedIn.refreshToken]) {
    assert.equal(text.includes(secret), false, "a secret is in the snapshot");
  }

  const restored = storeAt(clock);
  restored.restore(JSON.parse(text));
  assert.equal((await restored.login("ada@example.org", "correct horse")).user.id, signedIn.user.id);
  assert.ok(restored.refresh(signedIn.refreshToken));
  await assert.rejects(restored.register("Other", "ADA@example.org", "x"), /already exists/);
});

test("restore skips entries of the wrong shape and sessions of unknown users", async () => {
  const store = storeAt({ now: 0 });
  const good = await store.register("Ada", "ada@example.org", "pw");
  const snapshot = store.snapshot();
  const damaged = {
    users: [...snapshot.users, { id: "x", email: 5 }, null],
    sessions: [...snapshot.sessions, { ...snapshot.sessions[0], id: "s2", userId: "nobody" }, "junk"],
  };
  const restored = storeAt({ now: 0 });
  restored.restore(damaged);
  assert.equal(restored.userCount, 1);
  assert.equal(restored.snapshot().sessions.length, 1);
  assert.ok(restored.refresh(good.refreshToken));
  restored.restore("not an object");
  assert.equal(restored.userCount, 0);
});
