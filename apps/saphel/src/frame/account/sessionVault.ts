// Where the session record is kept between runs: inside the desktop host the
// operating system's credential store (the host's "vault" plugin, one entry
// named "session"); outside it local storage under "tovrinsaphel.session".
import { invoke } from "../../host/invoke";
import { isDesktop } from "../../host/isDesktop";
import { isSessionRecord, type SessionRecord } from "./sessionRecord";

export const LOCAL_SESSION_KEY = "tovrinsaphel.session";

/**
 * Where a written record went: "kept" for the next start, or "this-run" when
 * the host could only keep it in memory (no keyring, or the keyring refused);
 * then `reason` says why, for the log.
 */
export type VaultWrite = { kept: true } | { kept: false; reason: string };

function writeAnswer(answer: unknown): VaultWrite {
  if (typeof answer === "object" && answer !== null && (answer as { keptInMemory?: unknown }).keptInMemory === true) {
    const reason = (answer as { reason?: unknown }).reason;
    return { kept: false, reason: typeof reason === "string" ? reason : "kept in memory only" };
  }
  return { kept: true };
}

function decode(text: unknown): SessionRecord | null {
  if (typeof text !== "string" || text === "") return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    console.warn("[Auth] The stored session is not readable and is ignored");
    return null;
  }
  if (!isSessionRecord(value)) {
    console.warn("[Auth] The stored session is incomplete and is ignored");
    return null;
  }
  return value;
}

export const SessionVault = {
  async read(): Promise<SessionRecord | null> {
    if (isDesktop()) return decode(await invoke<string | null>("plugin:vault|read", {}));
    return decode(localStorage.getItem(LOCAL_SESSION_KEY));
  },

  async write(record: SessionRecord): Promise<VaultWrite> {
    const text = JSON.stringify(record);
    if (isDesktop()) return writeAnswer(await invoke<unknown>("plugin:vault|write", { value: text }));
    localStorage.setItem(LOCAL_SESSION_KEY, text);
    return { kept: true };
  },

  async remove(): Promise<void> {
    if (isDesktop()) {
      await invoke("plugin:vault|remove", {});
      return;
    }
    localStorage.removeItem(LOCAL_SESSION_KEY);
  },
};
