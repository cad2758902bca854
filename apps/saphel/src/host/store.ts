// Client of the host's key-value store plugin. Loaded on first use (see plugins.ts).
import { invoke } from "./invoke";
import { decodeStoreValue, storeWire, type WireCall } from "./pluginWire";

// The resource id the plugin gave for each loaded file.
const rids = new Map<string, unknown>();

function call<T>(wire: WireCall): Promise<T> {
  return invoke<T>(wire.command, wire.args);
}

/** Opens a store file; answers the plugin's resource id for it. */
export async function load(file: string): Promise<unknown> {
  const rid = await call<unknown>(storeWire.load(file));
  rids.set(file, rid);
  return rid;
}

/** The value under the key, or null when the key is missing. */
export async function get(file: string, key: string): Promise<unknown> {
  return decodeStoreValue(await call<unknown>(storeWire.get(file, rids.get(file), key)));
}

export function set(file: string, key: string, value: unknown): Promise<void> {
  return call<void>(storeWire.set(file, rids.get(file), key, value));
}

export function remove(file: string, key: string): Promise<void> {
  return call<void>(storeWire.delete(file, rids.get(file), key));
}

export function save(file: string): Promise<void> {
  return call<void>(storeWire.save(file, rids.get(file)));
}
