import assert from "node:assert/strict";
import { test } from "node:test";
import { post, RelayClient } from "../testing/service.ts";
import { serviceForTests } from "../testing/serviceForTests.ts";
import { joinAnswer } from "./routes.ts";

const service = serviceForTests({ resetEachTest: true });
const api = service.api;

test("/relay/host issues distinct four-letter codes", async () => {
  const codes = new Set<string>();
  for (let i = 0; i < 40; i += 1) {
    const reply = await post(api("/relay/host"), { fabula_id: `u:${i}`, host_id: "u", host_name: "GM" });
    assert.equal(reply.status, 200);
    assert.deepEqual(Object.keys(reply.json as object), ["clavis_zoraz"]);
    const code = (reply.json as { clavis_zoraz: string }).clavis_zoraz;
    assert.match(code, /^[ABCDEFGHIKLMNOPQRSTVXYZ]{4}$/);
    codes.add(code);
  }
  assert.equal(codes.size, 40);
});

test("/relay/join is valid only while a host holds the code, and never names the host's account", async () => {
  const { clavis_zoraz: code } = (
    await post(api("/relay/host"), { fabula_id: "user-7:tales", host_id: "user-7", host_name: "GM" })
  ).json as { clavis_zoraz: string };
  assert.deepEqual((await post(api("/relay/join"), { clavis_zoraz: code })).json, { valid: false });

  const host = await RelayClient.connect(service.baseUrl);
  host.send({ type: "host-session", clavisZoraz: code, peerId: "user-7", peerName: "GM" });
  assert.equal((await host.next()).type, "session-ready");
  const joined = await post(api("/relay/join"), { clavis_zoraz: code.toLowerCase() });
  assert.equal(joined.status, 200);
  // The campaign id begins with the account id, so it is left out too.
  assert.deepEqual(joined.json, { valid: true });
  assert.doesNotMatch(joined.text, /user-7/);

  await host.close();
  await waitUntil(
    async () => ((await post(api("/relay/join"), { clavis_zoraz: code })).json as { valid: boolean }).valid === false,
  );
});

test("a host without a signed-in user, or with a code made locally, joins without host_id or fabula_id", async () => {
  const { clavis_zoraz: code } = (await post(api("/relay/host"), { fabula_id: "local:tales", host_name: "Host" }))
    .json as {
    clavis_zoraz: string;
  };
  const host = await RelayClient.connect(service.baseUrl);
  host.send({ type: "host-session", clavisZoraz: code, peerId: "p-1", peerName: "Host" });
  await host.next();
  assert.deepEqual((await post(api("/relay/join"), { clavis_zoraz: code })).json, {
    valid: true,
    fabula_id: "local:tales",
  });

  const local = await RelayClient.connect(service.baseUrl);
  local.send({ type: "host-session", clavisZoraz: "QQQQ", peerId: "p-2", peerName: "Host" });
  await local.next();
  assert.deepEqual((await post(api("/relay/join"), { clavis_zoraz: "QQQQ" })).json, { valid: true });
  await Promise.all([host.close(), local.close()]);
});

const answers: Array<[string, { fabulaId?: string; hostUserId?: string }, Record<string, unknown>]> = [
  ["issued without a host", { fabulaId: "local:tales" }, { valid: true, fabula_id: "local:tales" }],
  [
    "issued for a host, the campaign id carrying the account",
    { fabulaId: "u-7:tales", hostUserId: "u-7" },
    { valid: true },
  ],
  [
    "issued for a host, the campaign id free of it",
    { fabulaId: "campaign-9", hostUserId: "u-7" },
    { valid: true, fabula_id: "campaign-9" },
  ],
  ["hosted without being issued", {}, { valid: true }],
];
for (const [name, live, expected] of answers) {
  test(`the join answer for a code ${name}`, () => {
    assert.deepEqual(joinAnswer({ kind: "live", ...live }), expected);
  });
}

const badBodies: Array<[string, string, unknown]> = [
  ["host without fabula_id", "/relay/host", { host_name: "GM" }],
  ["host with a numeric host_id", "/relay/host", { fabula_id: "f", host_id: 3 }],
  ["join without a code", "/relay/join", {}],
  ["join with a non-object body", "/relay/join", "ABCD"],
];
for (const [name, path, body] of badBodies) {
  test(`400 with a message: ${name}`, async () => {
    const reply = await post(api(path), body);
    assert.equal(reply.status, 400);
    assert.equal(typeof (reply.json as { message: unknown }).message, "string");
  });
}

/** Asks again every 20 ms until `check` holds; only a hang lets a minute pass. */
async function waitUntil(check: () => Promise<boolean>): Promise<void> {
  for (const end = Date.now() + 60_000; Date.now() < end;) {
    if (await check()) return;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  assert.fail("condition never held");
}
