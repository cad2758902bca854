// Client of the host's dialog plugin. Loaded on first use (see plugins.ts).
import { invoke } from "./invoke";
import { dialogWire } from "./pluginWire";

/** Opens the folder picker; the chosen path, or null when cancelled or not a path. */
export async function openFolder(title: string): Promise<string | null> {
  const wire = dialogWire.openFolder(title);
  const answer = await invoke<unknown>(wire.command, wire.args);
  return typeof answer === "string" ? answer : null;
}
