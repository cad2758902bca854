// Client of the host's key-value store plugin. Loaded on first use (see plugins.ts).
import { invoke } from "./invoke";
import { decodeStoreValue, storeWire, type WireCall } from "./pluginWire";

function call<T>(wire: WireCall): Promise<T> {
  return invoke<T>(wire.command, wire.args);
}

/** Opens a store file; answers whatever the plugin gives for it (its resource id). */
export function load(file: string): Promise<unknown> {
  return call<unknown>(storeWire.load(file));
}

/** The value under the key, or null when the key is missing. */
export async function get(file: string, key: string): Promise<unknown> {
  return decodeStoreValue(await call<unknown>(storeWire.get(file, key)));
}

export function set(file: string, key: string, value: unknown): Promise<void> {
  return call<void>(storeWire.set(file, key, value));
}

export function remove(file: string, key: string): Promise<void> {
  return call<void>(storeWire.delete(file, key));
}

export function save(file: string): Promise<void> {
  return call<void>(storeWire.save(file));
}
