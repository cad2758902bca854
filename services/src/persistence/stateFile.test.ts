import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, test } from "node:test";
import { loadStateFile, writeStateFile } from "./stateFile.ts";
import { post, startTestService } from "../testing/service.ts";

const folder = mkdtempSync(join(tmpdir(), "saphel-service-state-"));
after(() => rmSync(folder, { recursive: true, force: true }));

test("accounts and sign-in sessions survive a restart through the state file", async () => {
  const dataFile = join(folder, "nested", "state.json");
  const first = await startTestService({ dataFile });
  const reg = await post(`${first.baseUrl}/auth/register`, {
    display_name: "Keeper",
    email: "keep@example.org",
    password: "pw",
  });
  const { refresh_token: refreshToken } = reg.json as { refresh_token: string };
  await first.close();

  assert.equal(statSync(dataFile).mode & 0o777, 0o600);
  const onDisk = readFileSync(dataFile, "utf8");
  assert.equal(onDisk.includes(refreshToken), false);
  assert.equal(onDisk.includes('"pw"'), false);

  const second = await startTestService({ dataFile });
  try {
    assert.equal(
      (await post(`${second.baseUrl}/auth/login`, { email: "keep@example.org", password: "pw" })).status,
      200,
    );
    assert.equal((await post(`${second.baseUrl}/auth/refresh`, { refresh_token: refreshToken })).status, 200);
    const dup = await post(`${second.baseUrl}/auth/register`, {
      display_name: "X",
      email: "keep@example.org",
      password: "y",
    });
    assert.equal(dup.status, 409);
  } finally {
    await second.close();
  }
});

const unreadable: Array<[string, string]> = [
  ["text that is not JSON", "{ this is not json"],
  ["JSON of another version", JSON.stringify({ version: 99, accounts: {} })],
  ["a JSON array", "[]"],
];
for (const [name, content] of unreadable) {
  test(`a state file holding ${name} is kept aside, not overwritten`, () => {
    const sub = mkdtempSync(join(folder, "bad-"));
    const path = join(sub, "state.json");
    writeFileSync(path, content);
    const loaded = loadStateFile(path, () => Date.UTC(2026, 4, 1));
    assert.equal(loaded.state, undefined);
    assert.ok(loaded.movedAsideTo);
    assert.equal(readFileSync(loaded.movedAsideTo, "utf8"), content);
    assert.deepEqual(readdirSync(sub), [loaded.movedAsideTo.slice(sub.length + 1)]);
  });
}

test("a missing state file reads as no state; a written one reads back", () => {
  const path = join(folder, "fresh", "state.json");
  assert.deepEqual(loadStateFile(path), { state: undefined });
  writeStateFile(path, { users: [], sessions: [] });
  assert.deepEqual(loadStateFile(path), { state: { users: [], sessions: [] } });
});
