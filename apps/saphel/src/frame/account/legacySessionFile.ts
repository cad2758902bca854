// An earlier run kept the session in the host's store file "auth.json" under
// "session". It is moved into the vault once and then deleted from the file.
import { loadStore } from "../../host/plugins";

const AUTH_FILE = "auth.json";
const SESSION_KEY = "session";

export const legacySessionFile = {
  async read(): Promise<unknown> {
    const store = await loadStore();
    await store.load(AUTH_FILE);
    return store.get(AUTH_FILE, SESSION_KEY);
  },

  async remove(): Promise<void> {
    const store = await loadStore();
    await store.remove(AUTH_FILE, SESSION_KEY);
    await store.save(AUTH_FILE);
  },
};
