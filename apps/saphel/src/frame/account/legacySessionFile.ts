// An earlier run kept the session in the host's store file "auth.json" under
// "session". It is moved into the vault once and then deleted from the file.
import { KeyValueFile } from "../settings/KeyValueFile";

const SESSION_KEY = "session";
const authFile = new KeyValueFile("auth.json");

export const legacySessionFile = {
  read: (): Promise<unknown> => authFile.get(SESSION_KEY),
  remove: (): Promise<void> => authFile.remove(SESSION_KEY),
};
