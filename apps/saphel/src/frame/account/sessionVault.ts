// Where the session record is kept between runs: inside the desktop host the
// operating system's credential store (the host's "vault" plugin, one entry
// named "session"); outside it local storage under "tovrinsaphel.session".
import { invoke } from "../../host/invoke";
import { isDesktop } from "../../host/isDesktop";
import { isSessionRecord, type SessionRecord } from "./sessionRecord";

export const LOCAL_SESSION_KEY = "tovrinsaphel.session";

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

  async write(record: SessionRecord): Promise<void> {
    const text = JSON.stringify(record);
    if (isDesktop()) {
      await invoke("plugin:vault|write", { value: text });
      return;
    }
    localStorage.setItem(LOCAL_SESSION_KEY, text);
  },

  async remove(): Promise<void> {
    if (isDesktop()) {
      await invoke("plugin:vault|remove", {});
      return;
    }
    localStorage.removeItem(LOCAL_SESSION_KEY);
  },
};
