// 50 sessions of 6 peers through one stand-in process: nothing lost, nothing
// misrouted, order kept per sender. The deadline is a generous guard against
// a hang, not a speed target (throughput is measured by the benchmark).
import assert from "node:assert/strict";
import { test } from "node:test";
import { startServiceProcess } from "../testing/serviceProcess.ts";
import { runRelayLoad } from "./relayLoad.ts";

test(
  "50 sessions × 6 peers × 100 messages each way arrive complete, in order and only where addressed",
  { timeout: 600_000 },
  async () => {
    const service = await startServiceProcess([]);
    try {
      const result = await runRelayLoad({
        baseUrl: service.baseUrl,
        sessions: 50,
        peersPerSession: 6,
        messagesPerDirection: 100,
        deadlineMs: 480_000,
      });
      assert.equal(result.expected, 50 * 5 * 2 * 100);
      assert.equal(result.misrouted, 0);
      assert.equal(result.outOfOrder, 0);
      assert.equal(result.delivered, result.expected);
      assert.equal(result.peerJoined, 50 * 5);
    } finally {
      assert.equal(await service.stop(), 0);
    }
  },
);
