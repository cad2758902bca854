// The line the ZORAZ screen shows for the session of one campaign. Only a
// peer session that is really up may say "You are hosting" or "Connected to
// GERENS"; a failed one says why.
import { endedText, failureReason, relayLostText, type SessionHealth } from "../sessionHealth";

export type SessionTone = "hosting" | "joined" | "degraded" | "pending" | "failed";

export interface SessionLine {
  tone: SessionTone;
  text: string;
}

export function sessionLine(side: "hosting" | "joined", health: SessionHealth, error: string | null): SessionLine {
  if (health === "failed") {
    return {
      tone: "failed",
      text: `${side === "hosting" ? "Hosting failed" : "Connection failed"}: ${failureReason(error)}`,
    };
  }
  if (health === "ended") {
    return { tone: "failed", text: endedText(side) };
  }
  if (health === "relay-lost") {
    return { tone: "degraded", text: `${side === "hosting" ? "GERENS" : "ZORAZ"} — ${relayLostText(side)}` };
  }
  if (health === "live") {
    return side === "hosting"
      ? { tone: "hosting", text: "GERENS — You are hosting" }
      : { tone: "joined", text: "ZORAZ — Connected to GERENS" };
  }
  return side === "hosting"
    ? { tone: "pending", text: "GERENS — Starting session..." }
    : { tone: "pending", text: "ZORAZ — Connecting to GERENS..." };
}
