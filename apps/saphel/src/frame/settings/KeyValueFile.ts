// A named key-value file. Inside the host it is a store file of the host's
// store plugin, opened once per page; outside it, each key lives in local
// storage under "tovrinsaphel." followed by the key, as JSON text. A missing
// key reads as null on both sides.
import { isDesktop } from "../../host/isDesktop";
import { loadStore } from "../../host/plugins";

export const LOCAL_STORAGE_PREFIX = "tovrinsaphel.";

// Store files opened in this page, by file name: each is opened once and kept.
const openedFiles = new Map<string, Promise<unknown>>();

export class KeyValueFile {
  constructor(readonly fileName: string) {}

  private async storeClient() {
    const client = await loadStore();
    let opened = openedFiles.get(this.fileName);
    if (!opened) {
      opened = client.load(this.fileName);
      openedFiles.set(this.fileName, opened);
      // A failed open is tried again by the next call.
      opened.catch(() => openedFiles.delete(this.fileName));
    }
    await opened;
    return client;
  }

  async get(key: string): Promise<unknown> {
    if (isDesktop()) {
      const client = await this.storeClient();
      return (await client.get(this.fileName, key)) ?? null;
    }
    const text = localStorage.getItem(LOCAL_STORAGE_PREFIX + key);
    return text === null ? null : (JSON.parse(text) as unknown);
  }

  async set(key: string, value: unknown): Promise<void> {
    if (isDesktop()) {
      const client = await this.storeClient();
      await client.set(this.fileName, key, value);
      await client.save(this.fileName);
      return;
    }
    localStorage.setItem(LOCAL_STORAGE_PREFIX + key, JSON.stringify(value));
  }

  async remove(key: string): Promise<void> {
    if (isDesktop()) {
      const client = await this.storeClient();
      await client.remove(this.fileName, key);
      await client.save(this.fileName);
      return;
    }
    localStorage.removeItem(LOCAL_STORAGE_PREFIX + key);
  }
}

/** The user's settings file. */
export const settingsFile = new KeyValueFile("settings.json");
