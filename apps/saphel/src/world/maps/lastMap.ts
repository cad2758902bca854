// The map created or loaded last, remembered in local storage.
import { LAST_MAP_KEY } from "./mapDocument";

export function rememberedMapId(): string | null {
  try {
    return globalThis.localStorage?.getItem(LAST_MAP_KEY) ?? null;
  } catch {
    return null;
  }
}

export function rememberMapId(id: string): void {
  try {
    globalThis.localStorage?.setItem(LAST_MAP_KEY, id);
  } catch (error) {
    console.warn("[Mundus] Could not remember the last map:", error);
  }
}
