import assert from "node:assert/strict";
import { test } from "node:test";
import { parseIncoming } from "./messages.ts";

const refused: Array<[string, string, RegExp]> = [
  ["text that is not JSON", "{nope", /not valid JSON/],
  ["a JSON array", "[1,2]", /JSON object/],
  ["JSON null", "null", /JSON object/],
  ["no type", '{"to":"a"}', /"type"/],
  ["an unknown type", '{"type":"teleport"}', /Unknown message type "teleport"/],
  ["host-session without a code", '{"type":"host-session","peerId":"p","peerName":"n"}', /session code/],
  [
    "join-session with a numeric peer id",
    '{"type":"join-session","clavisZoraz":"ABCD","peerId":7,"peerName":"n"}',
    /peerId/,
  ],
  ["join-session without a name", '{"type":"join-session","clavisZoraz":"ABCD","peerId":"p"}', /peerName/],
  ["offer without to", '{"type":"offer","payload":{"type":"offer","sdp":"x"}}', /"to"/],
  ["answer with a text payload", '{"type":"answer","to":"h","payload":"sdp"}', /payload/],
  ["ice-candidate without payload", '{"type":"ice-candidate","to":"h"}', /payload/],
];
for (const [name, frame, error] of refused) {
  test(`refused: ${name}`, () => {
    const result = parseIncoming(frame);
    assert.equal(result.ok, false);
    if (!result.ok) assert.match(result.error, error);
  });
}

test("accepted messages keep their fields and drop any others, such as a forged from", () => {
  const result = parseIncoming(
    JSON.stringify({ type: "offer", to: "p2", from: "forged", payload: { type: "offer", sdp: "v=0" } }),
  );
  assert.deepEqual(result, { ok: true, message: { type: "offer", to: "p2", payload: { type: "offer", sdp: "v=0" } } });
  const announce = parseIncoming(
    JSON.stringify({ type: "host-session", clavisZoraz: "ABCD", peerId: "h", peerName: "" }),
  );
  assert.deepEqual(announce, {
    ok: true,
    message: { type: "host-session", clavisZoraz: "ABCD", peerId: "h", peerName: "" },
  });
});
