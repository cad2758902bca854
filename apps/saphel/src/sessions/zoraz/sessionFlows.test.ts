import { afterEach, describe, expect, it, vi } from "vitest";
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";
import type { ValidateResult } from "../relayRequests";
import { hostCampaign, joinSession, type JoinSteps } from "./sessionFlows";

afterEach(() => vi.restoreAllMocks());

function joinSteps(answer: () => Promise<ValidateResult>) {
  const calls: string[] = [];
  const joined: { fabula: FabulaRecord; hostId: string }[] = [];
  const steps: JoinSteps = {
    validateClavisZoraz: async (code) => {
      calls.push(`validate ${code}`);
      return answer();
    },
    joinFabula: (fabula, hostId) => {
      calls.push("joinFabula");
      joined.push({ fabula, hostId });
    },
    join: async (code) => {
      calls.push(`join ${code}`);
    },
    openTaberna: () => calls.push("taberna"),
  };
  return { steps, calls, joined };
}

describe("joining a session", () => {
  it("validates the trimmed upper-cased code, sets the connection, joins and opens the chat, in that order", async () => {
    const { steps, calls, joined } = joinSteps(async () => ({ kind: "valid", fabula_id: "u7:tale", host_id: "u7" }));
    const outcome = await joinSession(" abcd ", steps);
    expect(outcome.ok).toBe(true);
    expect(calls).toEqual(["validate ABCD", "joinFabula", "join ABCD", "taberna"]);
    expect(joined[0].hostId).toBe("u7");
    expect(joined[0].fabula).toMatchObject({
      id: "u7:tale",
      name: "Session ABCD",
      description: "Joined session",
      ownerId: "u7",
      fragmenta: [],
      members: [],
      path: "",
    });
  });

  it('builds the campaign from the code and owner "host" when the relay names neither', async () => {
    const { steps, joined } = joinSteps(async () => ({ kind: "valid" }));
    await joinSession("QRST", steps);
    expect(joined[0].hostId).toBe("host");
    expect(joined[0].fabula.id).toBe("QRST");
    expect(joined[0].fabula.ownerId).toBe("host");
  });

  const refusals: [string, string, () => Promise<ValidateResult>, "warn" | "error", string, RegExp][] = [
    [
      "an unknown code",
      "ABCD",
      async () => ({ kind: "invalid" }),
      "warn",
      "[ZORAZ] Invalid session code:",
      /Invalid session code: no session is open under ABCD/,
    ],
    [
      "a relay error status",
      "ABCD",
      async () => ({ kind: "failed", status: 503 }),
      "error",
      "[ZORAZ] Failed to validate session code",
      /status 503/,
    ],
    [
      "an unreachable relay",
      "ABCD",
      async () => Promise.reject(new TypeError("Failed to fetch")),
      "error",
      "[ZORAZ] Failed to join:",
      /Could not reach the session service: Failed to fetch/,
    ],
    [
      "a code of the wrong length",
      "ABC",
      async () => ({ kind: "valid" }),
      "warn",
      "[ZORAZ] CLAVISNEXVS must be exactly 4 letters",
      /exactly 4 letters/,
    ],
  ];
  it.each(refusals)(
    "refuses %s with a reason and starts nothing",
    async (_name, code, answer, level, logged, reason) => {
      const log = vi.spyOn(console, level).mockImplementation(() => {});
      const { steps, calls } = joinSteps(answer);
      const outcome = await joinSession(code, steps);
      expect(outcome.ok).toBe(false);
      if (!outcome.ok) expect(outcome.reason).toMatch(reason);
      expect(log.mock.calls[0][0]).toBe(logged);
      expect(calls.filter((c) => !c.startsWith("validate"))).toEqual([]);
    },
  );

  it("logs the code of an invalid session", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    await joinSession("zzzz", joinSteps(async () => ({ kind: "invalid" })).steps);
    expect(warn).toHaveBeenCalledWith("[ZORAZ] Invalid session code:", "ZZZZ");
  });
});

describe("hosting a campaign", () => {
  it("gets a code, sets the connection and the active campaign, starts the peer session, then opens the chat", async () => {
    const calls: string[] = [];
    const tale = { id: "u7:tale" } as FabulaRecord;
    const code = await hostCampaign(
      tale,
      { id: "u7", name: "Ada" },
      {
        requestClavisZoraz: async (f, u) => {
          calls.push(`code ${f.id} ${u?.id}`);
          return "QWER";
        },
        hostFabula: (f, c) => calls.push(`hostFabula ${f.id} ${c}`),
        setActiveFabula: (f) => calls.push(`active ${f.id}`),
        host: async (c) => {
          calls.push(`host ${c}`);
        },
        openTaberna: () => calls.push("taberna"),
      },
    );
    expect(code).toBe("QWER");
    expect(calls).toEqual(["code u7:tale u7", "hostFabula u7:tale QWER", "active u7:tale", "host QWER", "taberna"]);
  });
});
