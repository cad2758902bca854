import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createFakeHost, installHost } from "../../host/testing/fakeHost";
import { keepSession, readStoredSession, VAULT_WAIT_MS } from "./sessionKeeping";
import type { SessionRecord } from "./sessionRecord";

const session: SessionRecord = {
  user: { id: "u1", name: "Ada", email: "a@b.c", avatar: "", tier: "" },
  accessToken: "a",
  refreshToken: "r",
  expiresAt: 1,
};

let restore: () => void;
let answerWrite: (answer: unknown) => void;
let answerRead: (answer: unknown) => void;

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, "warn").mockImplementation(() => {});
  // A keyring whose prompt nobody answers yet.
  restore = installHost(
    createFakeHost({
      "plugin:vault|write": () => new Promise((resolve) => (answerWrite = resolve)),
      "plugin:vault|read": () => new Promise((resolve) => (answerRead = resolve)),
    }),
  );
});
afterEach(() => {
  restore();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("a keyring that keeps the user waiting", () => {
  it("never holds a sign-in longer than the wait, and reports a late keep", async () => {
    const keptLate = vi.fn();
    let kept: boolean | undefined;
    void keepSession(session, keptLate).then((value) => (kept = value));
    await vi.advanceTimersByTimeAsync(VAULT_WAIT_MS - 1);
    expect(kept).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    expect(kept).toBe(false);
    answerWrite(null);
    await vi.waitFor(() => expect(keptLate).toHaveBeenCalledOnce());
  });

  it("reports nothing late when the keyring finally refuses", async () => {
    const keptLate = vi.fn();
    const keeping = keepSession(session, keptLate);
    await vi.advanceTimersByTimeAsync(VAULT_WAIT_MS);
    expect(await keeping).toBe(false);
    answerWrite({ keptInMemory: true, reason: "prompt dismissed" });
    await vi.advanceTimersByTimeAsync(10);
    expect(keptLate).not.toHaveBeenCalled();
  });

  it("starts without a stored session rather than wait on the keyring", async () => {
    const reading = readStoredSession();
    await vi.advanceTimersByTimeAsync(VAULT_WAIT_MS);
    expect(await reading).toBeNull();
    answerRead(JSON.stringify(session));
  });
});
