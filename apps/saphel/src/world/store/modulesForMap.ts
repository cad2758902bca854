// The modules a prop needs before its group can be built: the sketch
// inflation module for every prop with a shape drawn as an outline. A map or
// prop received from the session's host is built at once, so what it needs
// is loaded first; a module that fails to load is told, never left silent.
import type { FabricaRecord } from "../../props";
import { initTeddy } from "../../sketch";
import { errorText } from "../../workspace/errorText";

export function needsSketchModule(record: FabricaRecord | undefined): boolean {
  return record?.sculpted?.primitives.some((primitive) => primitive.type === "teddy") ?? false;
}

/** Loads what the records need: null when all is there, else the line that says what is missing. */
export async function loadModulesFor(records: readonly (FabricaRecord | undefined)[]): Promise<string | null> {
  if (!records.some(needsSketchModule)) return null;
  try {
    await initTeddy();
    return null;
  } catch (error) {
    console.error("[DUDEZI] The sketch module failed to load:", error);
    return `Props drawn as outlines cannot be shown: the sketch module did not load (${errorText(error)})`;
  }
}
