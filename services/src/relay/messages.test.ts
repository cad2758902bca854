import assert from "node:assert/strict";
import { test } from "node:test";
import { MAX_PAYLOAD_DEPTH, parseIncoming } from "./messages.ts";

/** An answer whose payload nests `depth` levels, with brackets inside strings to mislead a careless count. */
function answerNested(depth: number): string {
  const level = String.raw`{"a":"\"[[{{","b":`;
  return `{"type":"answer","to":"h","payload":${level.repeat(depth - 1)}{"sdp":"]}"}${"}".repeat(depth - 1)}}`;
}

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
  ["a payload one level too deep", answerNested(MAX_PAYLOAD_DEPTH + 1), /nested too deeply/],
  [
    "a payload 100,000 levels deep",
    `{"type":"offer","to":"p","payload":${"[".repeat(100_000)}${"]".repeat(100_000)}}`,
    /nested/,
  ],
];
for (const [name, frame, error] of refused) {
  test(`refused: ${name}`, () => {
    const result = parseIncoming(frame);
    assert.equal(result.ok, false);
    if (!result.ok) assert.match(result.error, error);
  });
}

test("a payload as deep as allowed is accepted, brackets inside its strings not counted", () => {
  const result = parseIncoming(answerNested(MAX_PAYLOAD_DEPTH));
  assert.equal(result.ok, true, JSON.stringify(result));
});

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
