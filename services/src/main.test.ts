import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, test } from "node:test";
import { call, post } from "./testing/service.ts";
import { startServiceProcess } from "./testing/serviceProcess.ts";

const folder = mkdtempSync(join(tmpdir(), "saphel-service-main-"));
after(() => rmSync(folder, { recursive: true, force: true }));

test("started with --port 0 and a data file, the process prints its base URL and keeps accounts across restarts", async () => {
  const dataFile = join(folder, "data", "service.json");
  const first = await startServiceProcess(["--data-file", dataFile]);
  assert.match(first.baseUrl, /^http:\/\/127\.0\.0\.1:\d+\/api$/);
  assert.equal(first.controlUrl, undefined);
  const reg = await post(`${first.baseUrl}/auth/register`, {
    display_name: "Run",
    email: "run@example.org",
    password: "pw",
  });
  assert.equal(reg.status, 201);
  assert.equal(
    (await call(`${first.baseUrl.replace(/\/api$/, "")}/__control/state`)).status,
    404,
    "test controls are off by default",
  );
  assert.equal(await first.stop(), 0);

  const second = await startServiceProcess(["--data-file", dataFile, "--test-controls"]);
  try {
    assert.match(second.controlUrl ?? "", /^http:\/\/127\.0\.0\.1:\d+\/__control$/);
    assert.equal(
      (await post(`${second.baseUrl}/auth/login`, { email: "run@example.org", password: "pw" })).status,
      200,
    );
  } finally {
    assert.equal(await second.stop(), 0);
  }
});

test("--access-ttl sets the access token lifetime", async () => {
  const service = await startServiceProcess(["--access-ttl", "90"]);
  try {
    const before = Date.now();
    const reg = await post(`${service.baseUrl}/auth/register`, {
      display_name: "T",
      email: "t@example.org",
      password: "pw",
    });
    const expiresAt = Date.parse((reg.json as { expires_at: string }).expires_at);
    assert.ok(expiresAt >= before + 89_000 && expiresAt <= Date.now() + 91_000, `expires at ${expiresAt - before} ms`);
  } finally {
    await service.stop();
  }
});

const badArgs: Array<[string, string[], RegExp]> = [
  ["a port that is not a number", ["--port", "eighty"], /--port/],
  ["an unknown flag", ["--port", "0", "--listen-everywhere"], /listen-everywhere/],
  ["a negative lifetime", ["--port", "0", "--refresh-ttl", "-5"], /--refresh-ttl/],
];
for (const [name, args, message] of badArgs) {
  test(`${name} stops the process with a message`, () => {
    const run = spawnSync(process.execPath, ["--import", "tsx", "src/main.ts", ...args], {
      cwd: fileURLToPath(new URL("..", import.meta.url)),
      encoding: "utf8",
      timeout: 30_000,
    });
    assert.equal(run.status, 1);
    assert.match(run.stderr, message);
  });
}
