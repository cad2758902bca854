// The vault as the account uses it: the keyring may refuse a record, or keep
// the user waiting on a prompt nobody answers. Neither may hold up signing
// in or out; the account learns whether the session will still be there at
// the next start.
import { errorText } from "../../workspace/errorText";
import type { SessionRecord } from "./sessionRecord";
import { SessionVault } from "./sessionVault";

/** How long signing in, out or starting waits for the keyring. */
export const VAULT_WAIT_MS = 5000;

export const SESSION_NOT_KEPT =
  "Your session could not be kept in the system keyring: you will have to sign in again next time.";

const LATE = Symbol("late");

function withinWait<T>(work: Promise<T>): Promise<T | typeof LATE> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<typeof LATE>((resolve) => {
    timer = setTimeout(() => resolve(LATE), VAULT_WAIT_MS);
  });
  return Promise.race([work, late]).finally(() => clearTimeout(timer));
}

/**
 * Stores the record; true when it will be there at the next start. A keyring
 * that answers late and keeps it after all calls `keptLate`.
 */
export async function keepSession(record: SessionRecord, keptLate: () => void = () => {}): Promise<boolean> {
  const writing = SessionVault.write(record);
  try {
    const answer = await withinWait(writing);
    if (answer === LATE) {
      console.warn(`[Auth] The keyring did not answer within ${VAULT_WAIT_MS / 1000} s; the session is kept for now`);
      writing.then((late) => (late.kept ? keptLate() : undefined)).catch(() => {});
      return false;
    }
    if (!answer.kept) console.warn("[Auth] The session is kept for this run only:", answer.reason);
    return answer.kept;
  } catch (failure) {
    console.warn("[Auth] The session could not be stored:", errorText(failure));
    return false;
  }
}

/** The stored record, or null when there is none or the keyring does not give it in time. */
export async function readStoredSession(): Promise<SessionRecord | null> {
  try {
    const answer = await withinWait(SessionVault.read());
    if (answer !== LATE) return answer;
    console.warn(`[Auth] The keyring did not answer within ${VAULT_WAIT_MS / 1000} s; no stored session is used`);
  } catch (failure) {
    console.warn("[Auth] The stored session could not be read:", errorText(failure));
  }
  return null;
}

/** Removes the stored record without keeping signing out waiting. */
export async function forgetStoredSession(): Promise<void> {
  try {
    if ((await withinWait(SessionVault.remove())) === LATE)
      console.warn("[Auth] The keyring is still removing the stored session");
  } catch (failure) {
    console.error("[Auth] Could not remove the stored session:", errorText(failure));
  }
}
