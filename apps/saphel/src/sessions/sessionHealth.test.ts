import { describe, expect, it } from "vitest";
import type { SessionStatus } from "./peerMessage";
import { sessionHealth, type SessionHealth } from "./sessionHealth";
import { sessionLine } from "./zoraz/sessionBoxText";

type Conn = "disconnected" | "hosting" | "joined";

describe("session health", () => {
  const cases: [Conn, SessionStatus, string | null, boolean, SessionHealth][] = [
    ["disconnected", "connected", null, true, "idle"],
    ["hosting", "connected", null, true, "live"],
    ["hosting", "connected", "relay hiccup", true, "live"],
    ["hosting", "connecting", null, true, "starting"],
    ["hosting", "disconnected", null, false, "starting"],
    ["hosting", "failed", "Error: Signaling connection failed", true, "failed"],
    ["joined", "failed", null, true, "failed"],
    ["hosting", "disconnected", "Update required - please restart the app to host sessions", false, "failed"],
    ["joined", "disconnected", null, true, "ended"],
  ];
  it.each(cases)(
    "%s with a peer session %s (error %s, manager %s) is %s",
    (conn, status, error, hasManager, health) => {
      expect(sessionHealth(conn, { status, error, hasManager })).toBe(health);
    },
  );

  it("a connected session whose relay went is relay-lost, on both sides; one that ended is still ended", () => {
    for (const conn of ["hosting", "joined"] as const) {
      expect(sessionHealth(conn, { status: "connected", error: null, hasManager: true, relayLost: true })).toBe(
        "relay-lost",
      );
      expect(sessionHealth(conn, { status: "disconnected", error: null, hasManager: true, relayLost: true })).toBe(
        "ended",
      );
    }
  });
});

describe("the session line never claims success for a session that is not up", () => {
  const healths: SessionHealth[] = ["starting", "failed", "ended", "idle"];
  it.each(healths)("%s", (health) => {
    for (const side of ["hosting", "joined"] as const) {
      const { text } = sessionLine(side, health, "Error: Signaling connection failed");
      expect(text).not.toMatch(/You are hosting|Connected to GERENS/);
    }
  });

  it("claims it once the peer session is connected", () => {
    expect(sessionLine("hosting", "live", null)).toEqual({ tone: "hosting", text: "GERENS — You are hosting" });
    expect(sessionLine("joined", "live", null)).toEqual({ tone: "joined", text: "ZORAZ — Connected to GERENS" });
  });

  it("says the relay is lost without claiming the session is whole", () => {
    expect(sessionLine("hosting", "relay-lost", null)).toEqual({
      tone: "degraded",
      text: "GERENS — Relay lost: connected players stay, no new players can join",
    });
    expect(sessionLine("joined", "relay-lost", null).text).toBe(
      "ZORAZ — Relay lost: still connected to GERENS, no rejoining",
    );
  });

  it("says why a session failed", () => {
    expect(sessionLine("hosting", "failed", "Error: Signaling connection failed").text).toBe(
      "Hosting failed: Error: Signaling connection failed",
    );
    expect(sessionLine("joined", "failed", null).text).toBe(
      "Connection failed: the peer connection could not be set up",
    );
  });
});
